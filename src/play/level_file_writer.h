// Writes a level file: the XML text that the level reader reads, byte for byte the same for the
// same content. Shared by the level generator and the level editor. The document's skeleton comes
// from the shipped text resource "Level-Template" (a root element holding one "Level-Main"); the
// writer puts its elements inside "Level-Main", after whatever the template holds there. It writes
// what it is given; the group geometry helper below computes what the file needs for colour groups.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "play/piece.h"

namespace pel {

// One entry of "BlockPriority": the share in percent that block `blockId` is given.
struct BlockPriority {
  int blockId = -1;
  int blockPercentage = 0;
  friend bool operator==(const BlockPriority&, const BlockPriority&) = default;
};

struct LevelFileContent {
  int Row = 0;
  int Column = 0;
  int Rotate = 0;
  // Cells in the order they are written; isVisible false writes "IsVisible" "false".
  std::vector<Piece> cells;
  // Fixed tray layout: "GroupScale", "GroupPos_P" and "GroupPos_L" together.
  bool hasTrayLayout = false;
  float GroupScale = 0.5f;
  std::string GroupPos_P;
  std::string GroupPos_L;
  // Starting angles: "GroupRotate_P" and "GroupRotate_L" together.
  bool hasRotateLists = false;
  std::string GroupRotate_P;
  std::string GroupRotate_L;
  // Written as "BlockPriority" with one "Block" per entry, in order, when not empty.
  std::vector<BlockPriority> blockPriority;
};

inline constexpr const char* kLevelTemplateResource = "Level-Template";

// The level text built on the shipped template; empty (and logged) when the template is missing or
// holds no "<Level-Main>" ... "</Level-Main>" pair.
std::string WriteLevelFile(const LevelFileContent& content);
// The same on a given template text; empty when it holds no usable "Level-Main".
std::string WriteLevelFileOn(std::string_view templateText, const LevelFileContent& content);

// Board position of a square's centre on a board of `rows` rows and `squaresPerRow` squares, in
// board units of 100: row 0 at the top, square 0 at the left, the board centred on (0, 0).
Vector2 SquareCentre(int rows, int squaresPerRow, int row, int square);

// For every colour group (cells sharing a non-empty key, shown and not metal): the group's size
// (its bounding rectangle of squares of `width` x `height`) on every member, and each member's
// position relative to the centre of that rectangle. Other cells are left as they are.
void ComputeGroupGeometry(std::vector<Piece>& cells, float width = 100.0f, float height = 100.0f);

}  // namespace pel
