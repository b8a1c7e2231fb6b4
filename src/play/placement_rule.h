// The placement rules as plain functions over cell records: may one group cell lie on one board
// cell, do a group's contacts share one id difference, and does a whole group fit at a given
// shift (0 = its own place). The level window's contact handling calls these; this file knows
// nothing of colliders, shadows or display objects.
#pragma once
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "play/piece.h"

namespace pel {

// Finds a cell by id: the first cell of the list with that id.
class PieceIdIndex {
 public:
  explicit PieceIdIndex(const std::vector<std::unique_ptr<Piece>>& pieces);
  Piece* Find(int id) const;

 private:
  std::unordered_map<int, Piece*> byId_;
};

// True when the group cell `groupCell` must not go on the board cell `boardCell`: another shape
// family, or a square whose other half is covered by a triangle that does not complete it, or a
// square with only this half on the board whose triangle differs.
bool isPieceSetCheck(const PieceIdIndex& board, const Piece& boardCell, const Piece& groupCell);

// A board cell that takes contacts: shown, not metal, not covered.
bool TakesContacts(const Piece& boardCell);

// The id difference shared by every (group cell id, board cell id) pair, or none when two differ.
// An empty list gives none.
std::optional<int> CommonIdDifference(const std::vector<std::pair<int, int>>& groupToBoard);

// Whether every cell of `group` can lie on the board cell whose id is its own id minus `diff`,
// with the board in its current covering state.
bool GroupFitsAt(const PieceIdIndex& board, const std::vector<const Piece*>& group, int diff);

}  // namespace pel
