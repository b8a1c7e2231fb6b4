// One cell of a level: the record a level file's "BlockData" is read into, with its board and
// placement state and the links to its eight neighbours. A plain record; the only operations are
// the link setters. Display objects of the cell are attached by the board build, not here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pel {

// A two-component decimal vector in board units.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Vector2&, const Vector2&) = default;
};

class Piece {
 public:
  std::int32_t pieceId = 0;
  std::int32_t rowId = 0;
  std::int32_t colId = 0;
  // Number of the cell's tray group; set by the tray build.
  std::int32_t groupId = 0;
  // A new record is visible; cells with "IsVisible" "false" are never created from a file, and the
  // board build clears it for a cell without a triangle.
  bool isVisible = true;
  // Which triangle of its square the cell is: "0" upper-left, "1" lower-left, "2" lower-right,
  // "3" upper-right, or "" for a cell that is not shown.
  std::string VisibleNo;
  std::string ColorGroup;
  std::int32_t spriteNo = 0;
  Vector2 originalPosition;
  Vector2 inGroupPosition;
  Vector2 groupSize;
  std::int32_t ColliderId = -1;
  // Id of the group cell that covers this board cell; -1 while free.
  std::int32_t setPieceId = -1;
  bool setDone = false;
  bool isMetal = false;

  // Every link in setting order, empty entries included. Links point into the owning cell list.
  std::vector<Piece*> _AllAdjacentBlocks;
  Piece* _UpAdjacentBlock = nullptr;
  Piece* _DownAdjacentBlock = nullptr;
  Piece* _LeftAdjacentBlock = nullptr;
  Piece* _RightAdjacentBlock = nullptr;
  Piece* _LeftUpperAdjacentBlock = nullptr;
  Piece* _RightUpperAdjacentBlock = nullptr;
  Piece* _LeftDownAdjacentBlock = nullptr;
  Piece* _RightDownAdjacentBlock = nullptr;

  // Each setter stores the link and appends it, empty or not, to _AllAdjacentBlocks.
  void initUpAdjacentBlock(Piece* p) { Set(_UpAdjacentBlock, p); }
  void initDownAdjacentBlock(Piece* p) { Set(_DownAdjacentBlock, p); }
  void initLeftAdjacentBlock(Piece* p) { Set(_LeftAdjacentBlock, p); }
  void initRightAdjacentBlock(Piece* p) { Set(_RightAdjacentBlock, p); }
  void initLeftUpperAdjacentBlock(Piece* p) { Set(_LeftUpperAdjacentBlock, p); }
  void initRightUpperAdjacentBlock(Piece* p) { Set(_RightUpperAdjacentBlock, p); }
  void initLeftDownAdjacentBlock(Piece* p) { Set(_LeftDownAdjacentBlock, p); }
  void initRightDownAdjacentBlock(Piece* p) { Set(_RightDownAdjacentBlock, p); }

 private:
  void Set(Piece*& link, Piece* p) {
    link = p;
    _AllAdjacentBlocks.push_back(p);
  }
};

}  // namespace pel
