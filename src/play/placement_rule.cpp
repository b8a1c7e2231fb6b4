// Placement rules: see placement_rule.h.
#include "play/placement_rule.h"

#include <cstdint>

namespace pel {

// Decides whether a group of cells may lie on the board at a given id shift. The index maps ids to
// board cells without owning them, so the cell list must outlive it. GroupFitsAt turns each group
// id into a board id, runs the per-cell tests there and then confirms the shared shift; nothing
// here changes a cell.
PieceIdIndex::PieceIdIndex(const std::vector<std::unique_ptr<Piece>>& pieces) {
  byId_.reserve(pieces.size());
  for (const auto& p : pieces) byId_.emplace(p->pieceId, p.get());  // keeps the first of an id
}

Piece* PieceIdIndex::Find(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

bool isPieceSetCheck(const PieceIdIndex& board, const Piece& boardCell, const Piece& groupCell) {
  if (boardCell.spriteNo != groupCell.spriteNo) return true;
  // The two halves of a square have neighbouring ids, the odd one first: for board cell 7 the
  // partner is 8, for 8 it is 7. The direction comes from the group cell's parity, so both cells
  // must have the same parity, which GroupFitsAt tests before calling.
  const std::int64_t partnerId =
      groupCell.pieceId % 2 != 0 ? std::int64_t{boardCell.pieceId} + 1 : std::int64_t{boardCell.pieceId} - 1;
  const Piece* partner = (partnerId > INT32_MIN && partnerId < INT32_MAX)
                             ? board.Find(static_cast<int>(partnerId))
                             : nullptr;
  if (!partner) return groupCell.VisibleNo != boardCell.VisibleNo;
  if (partner->setPieceId == -1) return false;
  const Piece* cover = board.Find(partner->setPieceId);
  if (!cover) return true;
  const std::string& s = cover->VisibleNo;
  const std::string& t = groupCell.VisibleNo;
  const bool fills = (s == "3" && t == "1") || (s == "2" && t == "0") || (s == "1" && t == "3") ||
                     (s == "0" && t == "2");
  return !fills;
}

bool TakesContacts(const Piece& boardCell) {
  return boardCell.isVisible && !boardCell.VisibleNo.empty() && !boardCell.isMetal && boardCell.setPieceId == -1;
}

std::optional<int> CommonIdDifference(const std::vector<std::pair<int, int>>& groupToBoard) {
  std::optional<int> diff;
  for (const auto& [groupId, boardId] : groupToBoard) {
    const std::int64_t d = std::int64_t{groupId} - boardId;
    if (d < INT32_MIN || d > INT32_MAX) return std::nullopt;
    if (!diff) {
      diff = static_cast<int>(d);
    } else if (*diff != d) {
      return std::nullopt;
    }
  }
  return diff;
}

bool GroupFitsAt(const PieceIdIndex& board, const std::vector<const Piece*>& group, int diff) {
  if (group.empty()) return false;
  std::vector<std::pair<int, int>> contacts;
  contacts.reserve(group.size());
  for (const Piece* q : group) {
    // With a diff of 10, group cells 21 and 22 look for board cells 11 and 12. The subtraction is
    // done in 64 bits so that an extreme id is refused instead of wrapping round to another cell.
    const std::int64_t target = std::int64_t{q->pieceId} - diff;
    if (target < INT32_MIN || target > INT32_MAX) return false;
    const Piece* p = board.Find(static_cast<int>(target));
    if (!p || !TakesContacts(*p)) return false;
    if ((p->pieceId % 2 != 0) != (q->pieceId % 2 != 0)) return false;  // a left half only on a left half
    if (isPieceSetCheck(board, *p, *q)) return false;
    contacts.emplace_back(q->pieceId, p->pieceId);
  }
  return CommonIdDifference(contacts) == diff;
}

}  // namespace pel
