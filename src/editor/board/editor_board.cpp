// The editor's board model: see editor_board.h.
#include "editor/board/editor_board.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/base/numtext.h"

namespace pel::editor {
namespace {

// Holds the operations on the board model: tool switches, entry fields, building and growing the
// grid, and rebuilding pictures from the records. Field handlers only write the profile; the board
// follows when one of the generate functions runs, which checks the size, resets or trims the
// list, sets the scale and then creates the half-cells. All of them work on one EditorBoard, whose
// list must stay in row-by-row id order because At computes an index from row and column. The
// names here are indexed by the Tool value, so their order has to match the enum.
constexpr const char* kToolNames[kToolCount] = {
    "BoardHideOrShow", "SquareCircle", "SquareCircleRC", "Square", "SquareUP",
    "Shape1", "Shape2", "Shape3", "Shape4", "Shape5", "Shape6", "Shape7", "Shape8", "Shape9", "Shape10", "Shape11", "Shape12",
    "TriangleUP", "TriangleDown", "TriangleLeft", "TriangleRight", "Triangle", "Triangle1", "Triangle_Full", "Triangle_Full1",
    "HideOrShow", "RowHideOrShow", "ColHideOrShow", "HideOrShow_Half", "ColorSet", "Circle", "FullColorSet",
    "WhiteColorSet", "BlackColorSet"};

int ParseOr(std::string_view text, int fallback) {
  auto v = ParseInt32(text);
  return v ? *v : fallback;
}

bool SizeAllowed(const LevelProfile& p) { return p.row <= kMaxRows && p.column <= 2 * kMaxSquares; }

// A column count of one square or none gives a board as wide as it is high, in whole squares.
void DefaultColumns(LevelProfile& p) {
  if (p.column <= 2) p.column = 2 * ((p.row + 1) / 2);
}

void Set(EditorBoard& b, Tool t, bool on) { b.toggles[static_cast<int>(t)] = on; }

// Switches off every tool except those in `keep`.
void AllOffExcept(EditorBoard& b, std::initializer_list<Tool> keep) {
  // Tools in keep are left as they are, not switched on.
  for (int i = 0; i < kToolCount; ++i) {
    const Tool t = static_cast<Tool>(i);
    if (std::find(keep.begin(), keep.end(), t) == keep.end()) b.toggles[i] = false;
  }
}

// A half moved by the top-left growth: takes the content of `from`, which is then cleared.
void MoveContent(EditorHalf& to, EditorHalf& from) {
  // Ids, board positions and pictures stay with their half-cells; only record fields move. The
  // pictures are therefore out of date until LoadGridFromXML runs.
  to.piece.isVisible = from.piece.isVisible;
  to.piece.VisibleNo = from.piece.VisibleNo;
  to.piece.spriteNo = from.piece.spriteNo;
  to.piece.ColorGroup = from.piece.ColorGroup;
  to.piece.inGroupPosition = from.piece.inGroupPosition;
  to.piece.groupSize = from.piece.groupSize;
  from.piece.isVisible = false;
  from.piece.isMetal = false;
  from.piece.VisibleNo.clear();
  from.piece.spriteNo = 0;
  from.piece.ColorGroup.clear();
  from.piece.inGroupPosition = {};
  from.piece.groupSize = {};
}

}  // namespace

std::string ToolSwitchName(Tool tool) { return std::string("tgl_") + kToolNames[static_cast<int>(tool)]; }

std::string_view LevelTypeFolder(LevelType type) {
  switch (type) {
    case LevelType::ClassicMode: return "Levels/";
    case LevelType::ExpertMode: return "RotateLevels/";
    case LevelType::MasterMode: return "MasterLevels/";
  }
  return "";
}

LevelType LevelTypeOfEntry(int entry) {
  // The dropdown order differs from the enum values: entry 1 is MasterMode, whose value is 2. Any
  // entry other than 1 and 2 gives ClassicMode.
  return entry == 1 ? LevelType::MasterMode : entry == 2 ? LevelType::ExpertMode : LevelType::ClassicMode;
}

int EntryOfLevelType(LevelType type) {
  return type == LevelType::MasterMode ? 1 : type == LevelType::ExpertMode ? 2 : 0;
}

EditorHalf* EditorBoard::At(int row, int col) {
  const int C = profile.column;
  // Without the column check, a column past the end would land in the next row.
  if (row < 0 || col < 0 || col >= C) return nullptr;
  const long long at = static_cast<long long>(row) * C + col;
  if (at >= Size()) return nullptr;
  EditorHalf& h = listOfPieces[static_cast<std::size_t>(at)];
  // The profile can change before the board is rebuilt, so the found half must confirm its place.
  // On a board built with 6 half-columns and a profile now at 8, At(1, 0) computes index 8, which
  // holds (1, 2), and returns null.
  return h.piece.rowId == row && h.piece.colId == col ? &h : nullptr;
}

bool EditorBoard::Listed(int value) const {
  return std::find(hideList.begin(), hideList.end(), value) != hideList.end();
}

void EditorBoard::Unlist(int value) {
  auto it = std::find(hideList.begin(), hideList.end(), value);
  if (it != hideList.end()) hideList.erase(it);
}

Vector2 HalfPosition(int rows, int columns, int row, int col) {
  // Both halves of a square share one position, as col / 2 drops the remainder. With 3 rows and 6
  // half-columns, x runs from -100 to 100 and y from 100 in row 0 down to -100 in row 2, centred
  // on 0.
  const int squares = (columns + 1) / 2;
  return Vector2{100.0f * (col / 2) - 50.0f * (squares - 1), 50.0f * (rows - 1) - 100.0f * row};
}

void ToggleRotate(EditorBoard& b, bool ninety, bool isOn) {
  b.Trace(std::string("sender : ") + (ninety ? "tgl_isRotateMode90" : "tgl_isRotateMode"));
  (ninety ? b.tgl_isRotateMode90 : b.tgl_isRotateMode) = isOn;
  if (!isOn) {
    b.profile.isRotateMode = 0;
    return;
  }
  b.profile.isRotateMode = ninety ? 90 : 45;
  // The other switch goes off without its own off-handling, which would reset the mode to 0.
  (ninety ? b.tgl_isRotateMode : b.tgl_isRotateMode90) = false;
  // An empty keep list switches off every tool, so a rotate mode starts with none active.
  AllOffExcept(b, {});
}

// Switching a tool off changes only that switch. Switching one on also clears the tools it
// excludes, but leaves the rotate switches and the rotate mode alone.
void ToggleTool(EditorBoard& b, Tool tool, bool isOn) {
  b.Trace("sender : " + ToolSwitchName(tool));
  Set(b, tool, isOn);
  if (!isOn) return;
  using T = Tool;
  switch (tool) {
    case T::ColorSet:
      // ColorSet needs a fill variant: a white or black choice already made is kept, otherwise the
      // full one is taken.
      if (!b.On(T::WhiteColorSet) && !b.On(T::BlackColorSet)) Set(b, T::FullColorSet, true);
      AllOffExcept(b, {T::ColorSet, T::FullColorSet, T::WhiteColorSet, T::BlackColorSet});
      break;
    case T::WhiteColorSet: AllOffExcept(b, {T::WhiteColorSet, T::ColorSet}); break;
    case T::BlackColorSet: AllOffExcept(b, {T::BlackColorSet, T::ColorSet}); break;
    // The two full triangle tools may stay on beside FullColorSet, unlike with the white and black
    // variants.
    case T::FullColorSet: AllOffExcept(b, {T::FullColorSet, T::ColorSet, T::Triangle_Full, T::Triangle_Full1}); break;
    default: AllOffExcept(b, {tool}); break;
  }
}

void SelectColor(EditorBoard& b, std::string_view swatchName) {
  // Choosing a colour ends the metal selection, so for the metal swatch SelectMetal must be called
  // after this function.
  b.isMetalSelected = false;
  b.GroupColorID = ParseOr(swatchName, 0);
  b.Trace("selectColor : " + std::to_string(b.GroupColorID));
}

void SelectMetal(EditorBoard& b) { b.isMetalSelected = true; }

// Unreadable text becomes 0, which the generate functions refuse because they need at least 3
// rows.
void OnRowValueEntered(EditorBoard& b, std::string_view t) { b.profile.row = ParseOr(t, 0); }
// Squares are stored as half-columns. Unreadable text counts as one square, and DefaultColumns
// later replaces that width by one derived from the rows.
void OnColValueEntered(EditorBoard& b, std::string_view t) { b.profile.column = 2 * ParseOr(t, 1); }
void OnSquareValueEntered(EditorBoard& b, std::string_view t) {
  b.profile.Square = ParseOr(t, 1);
  b.Trace("Square : " + std::to_string(b.profile.Square) + " : " + std::string(t));
}
void OnShapeRowColValueEntered(EditorBoard& b, std::string_view t) {
  b.profile.ShapeRowCol = ParseOr(t, 1);
  b.Trace("ShapeRowCol : " + std::to_string(b.profile.ShapeRowCol) + " : " + std::string(t));
}
void OnCircleColValueEntered(EditorBoard& b, std::string_view t) {
  b.profile.CircleCol = ParseOr(t, 1);
  b.Trace("CircleCol : " + std::to_string(b.profile.CircleCol) + " : " + std::string(t));
}
void OnCircleRowValueEntered(EditorBoard& b, std::string_view t) {
  b.profile.CircleRow = ParseOr(t, 1);
  b.Trace("CircleRow : " + std::to_string(b.profile.CircleRow) + " : " + std::string(t));
}

void OnLevelNoEntered(EditorBoard& b, std::string_view t) {
  const int n = ParseOr(t, 0);
  // The suffix of a loaded hard variant belongs to that level only: another number saves plain.
  if (n != b.currentLevelNo) b.fileType.clear();
  b.currentLevelNo = n;
}

void HideAsFresh(EditorBoard& b, EditorHalf& h) {
  // The list takes the current id without looking for an equal entry, so ids must be final before
  // this call and each call adds one.
  b.List(h.piece.pieceId);
  h.piece.isVisible = false;
  h.piece.isMetal = false;
  h.piece.ColorGroup.clear();
  h.piece.VisibleNo.clear();
  for (TriangleImage& img : h.image) img.active = false;
}

// Without isGenerate the whole board goes, together with its hidden list and priorities. With it,
// only half-cells outside the new size are dropped.
void ResetGrid(EditorBoard& b, bool isGenerate) {
  if (!isGenerate) {
    b.listOfPieces.clear();
    b.hideList.clear();
    b.priorityBlocks.clear();
    b.totalPercentage = 0;
    b.message.clear();
    return;
  }
  const int R = b.profile.row;
  const int C = b.profile.column;
  // This has to happen before CreateSquareGrid, which renumbers only half-cells inside the size;
  // others would keep old ids that clash with new ones.
  std::erase_if(b.listOfPieces, [&](const EditorHalf& h) { return h.piece.rowId >= R || h.piece.colId >= C; });
}

// Ids count from 1 row by row, so they depend on the width: widening from 4 to 6 half-columns
// turns the id of (1, 0) from 5 into 7. Without isGenerate the list must already be empty, or
// every place would be filled twice.
void CreateSquareGrid(EditorBoard& b, bool isGenerate) {
  const int R = b.profile.row;
  const int C = b.profile.column;
  std::map<std::pair<int, int>, std::size_t> existing;
  if (isGenerate) {
    for (std::size_t i = 0; i < b.listOfPieces.size(); ++i) {
      existing.emplace(std::make_pair(b.listOfPieces[i].piece.rowId, b.listOfPieces[i].piece.colId), i);
    }
  }
  std::map<int, int> renumbered;  // old id -> new id
  std::vector<EditorHalf> added;
  int u_id = 1;
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c, ++u_id) {
      const Vector2 pos = HalfPosition(R, C, r, c);
      auto it = existing.find({r, c});
      if (it != existing.end()) {
        EditorHalf& h = b.listOfPieces[it->second];
        renumbered[h.piece.pieceId] = u_id;
        h.piece.pieceId = u_id;
        h.piece.originalPosition = pos;
        continue;
      }
      EditorHalf h;
      h.piece.pieceId = u_id;
      h.piece.rowId = r;
      h.piece.colId = c;
      h.piece.originalPosition = pos;
      // The code names the picture switched on in the next line: 0 for the even half, 2 for the
      // odd one.
      h.piece.VisibleNo = c % 2 == 1 ? "2" : "0";
      h.image[c % 2 == 1 ? 2 : 0].active = true;
      added.push_back(std::move(h));
    }
  }
  // Entries are mapped by their values before the rebuild, so a new id never takes the place of
  // another half-cell's old id.
  for (int& entry : b.hideList) {
    auto it = renumbered.find(entry);
    if (it != renumbered.end()) entry = it->second;
  }
  for (EditorHalf& h : added) b.listOfPieces.push_back(std::move(h));
  // New half-cells were appended at the end; sorting restores the id order that At relies on.
  std::stable_sort(b.listOfPieces.begin(), b.listOfPieces.end(),
                   [](const EditorHalf& a, const EditorHalf& c) { return a.piece.pieceId < c.piece.pieceId; });
}

void SetScalePropertyOfBoard(EditorBoard& b) {
  const int S = b.profile.column / 2;
  const int m = std::max(b.profile.row, S);
  if (m <= 0) return;
  // The longer side is fitted to 5.4 units. With 9 rows and 6 squares, m is 9, the scale is 0.6
  // and the frame becomes 6/9 wide and 1 high.
  const float s = 5.4f / static_cast<float>(m);
  b.profile.currentScale = s;
  b.boardScale = s;
  if (S == b.profile.row) {
    b.frameScale = {1.0f, 1.0f, 1.0f};
  } else {
    b.frameScale = {static_cast<float>(S) / m, static_cast<float>(b.profile.row) / m, 0.0f};
  }
}

void OnZoomOutButtonPressed(EditorBoard& b, bool isZoomIn) {
  if (!b.hasBoardObject) return;
  // A fitted scale can lie outside these limits: a board of 3 by 3 squares starts at 1.8, and the
  // first step in either direction brings it to 1.0.
  b.boardScale = std::clamp(b.boardScale + (isZoomIn ? -0.1f : 0.1f), 0.3f, 1.0f);
}

void OnResetButtonPrssed(EditorBoard& b) {
  if (b.hasBoardObject) b.boardScale = 1.0f;
}

bool OnGeneratrBoard(EditorBoard& b) {
  LevelProfile& p = b.profile;
  if (p.row < 3) {
    b.message = kSizeMessage;
    return false;
  }
  b.message.clear();
  // The default width is filled in before the size check, so that the check sees the final column
  // count. A refusal leaves the half-cells untouched.
  DefaultColumns(p);
  if (!SizeAllowed(p)) {
    b.message = kSizeMessage;
    return false;
  }
  ResetGrid(b, false);
  SetScalePropertyOfBoard(b);
  CreateSquareGrid(b, false);
  // A fresh board starts with every half hidden, so the hidden list holds all ids.
  for (EditorHalf& h : b.listOfPieces) HideAsFresh(b, h);
  return true;
}

bool OnGeneratrBoardWithAddRC(EditorBoard& b) {
  LevelProfile& p = b.profile;
  if (p.row < 3) {
    b.message = kSizeMessage;
    return false;
  }
  b.message.clear();
  DefaultColumns(p);
  if (!SizeAllowed(p)) {
    b.message = kSizeMessage;
    return false;
  }
  // The old extent is measured first, because the calls below change the list to the new size.
  int maxRow = 0, maxCol = 0;
  for (const EditorHalf& h : b.listOfPieces) {
    maxRow = std::max(maxRow, h.piece.rowId);
    maxCol = std::max(maxCol, h.piece.colId);
  }
  const int extraRow = p.row - (maxRow + 1);
  const int extraCol = p.column - (maxCol + 1);
  ResetGrid(b, true);
  SetScalePropertyOfBoard(b);
  CreateSquareGrid(b, true);
  b.Trace("ExtraRow : " + std::to_string(extraRow) + " : " + std::to_string(extraCol) + " : " + std::to_string(p.row) +
          " : " + std::to_string(p.column));
  if (extraRow < 0 || extraCol < 0) return true;
  // Growing from 5 to 7 rows gives extraRow = 2, so rows 6 and 5 are blanked.
  for (int r = p.row - 1; r >= p.row - extraRow; --r) {
    for (int c = 0; c < p.column; ++c) {
      if (EditorHalf* h = b.At(r, c)) HideAsFresh(b, *h);
    }
  }
  for (int r = 0; r < p.row; ++r) {
    for (int c = p.column - 1; c >= p.column - extraCol; --c) {
      if (EditorHalf* h = b.At(r, c)) HideAsFresh(b, *h);
    }
  }
  return true;
}

bool OnGenerateBoardWithAddRCTop(EditorBoard& b) {
  LevelProfile& p = b.profile;
  int maxRow = 0, maxCol = 0;
  for (const EditorHalf& h : b.listOfPieces) {
    maxRow = std::max(maxRow, h.piece.rowId);
    maxCol = std::max(maxCol, h.piece.colId);
  }
  const int extraRow = p.row - (maxRow + 1);
  const int extraCol = p.column - (maxCol + 1);
  // Growing at the top and left cannot trim: a smaller size is turned down before anything
  // changes.
  if (extraRow < 0 || extraCol < 0) return false;
  // This adds the new space at the bottom and right; the loops below then move the content into
  // it.
  if (!OnGeneratrBoardWithAddRC(b)) return false;
  if (extraRow > 0) {
    int src = p.row - extraRow - 1;
    // Working from the bottom up reads each source row before it is overwritten. With 5 rows grown
    // to 7, src starts at 4: row 4 goes to 6, down to row 0 to 2, and rows 1 and 0 are then
    // blanked.
    for (int t = p.row - 1; t >= 0; --t) {
      if (src >= 0) {
        for (int j = 0; j < p.column; ++j) {
          EditorHalf* to = b.At(t, j);
          EditorHalf* from = b.At(src, j);
          if (to && from) MoveContent(*to, *from);
        }
        --src;
      } else {
        for (int j = 0; j < p.column; ++j) {
          if (EditorHalf* h = b.At(t, j)) HideAsFresh(b, *h);
        }
      }
    }
  }
  if (extraCol > 0) {
    for (int i = 0; i < p.row; ++i) {
      int src = p.column - extraCol - 1;
      // Columns are moved from the right for the same reason, row by row.
      for (int t = p.column - 1; t >= 0; --t) {
        b.Trace("currcol : " + std::to_string(src) + " : " + std::to_string(t));
        if (src >= 0) {
          EditorHalf* to = b.At(i, t);
          EditorHalf* from = b.At(i, src);
          if (to && from) MoveContent(*to, *from);
          --src;
        } else if (EditorHalf* h = b.At(i, t)) {
          HideAsFresh(b, *h);
        }
      }
    }
  }
  // The moves left pictures behind and may have listed ids more than once; this call rebuilds both
  // from the records.
  LoadGridFromXML(b);
  return true;
}

void LoadGridFromXML(EditorBoard& b) {
  b.Trace("LoadGridFromXML called: ");
  b.hideList.clear();
  for (EditorHalf& h : b.listOfPieces) {
    Piece& p = h.piece;
    h.image = {};
    h.firstChildClear = false;
    const int code = ParseOr(p.VisibleNo, 0);
    // An empty or unknown code switches no picture on.
    if (!p.VisibleNo.empty() && code >= 0 && code < 4) h.image[static_cast<std::size_t>(code)].active = true;
    const int sprite = p.spriteNo >= 0 && p.spriteNo < kCircleImgCount ? p.spriteNo : 0;
    const int key = p.ColorGroup.empty() ? kTintWhite : ParseOr(p.ColorGroup, kTintWhite);
    const int tint = key >= 0 && key < kPaletteSize ? key : kTintWhite;
    // Pictures work in pairs, 0 and 1 or 2 and 3. Both of a pair get the sprite and tint, though
    // at most one is active.
    const int first = code < 2 ? 0 : 2;
    for (int i = first; i < first + 2; ++i) {
      h.image[static_cast<std::size_t>(i)].sprite = sprite;
      h.image[static_cast<std::size_t>(i)].tint = tint;
    }
    if (!p.isVisible) {
      h.firstChildClear = true;
      b.List(p.pieceId);
    }
  }
}

int OnLevelSelect(EditorBoard& b, std::string_view fieldText, bool nextLevel) {
  if (fieldText.empty()) b.message = "Please input level no for  load";
  int n = ParseOr(fieldText, 0);
  if (n <= 0) return 0;
  n = nextLevel ? n + 1 : n - 1;
  // Stepping down from 1 returns 0 and leaves the current level number as it was.
  if (n <= 0) return 0;
  if (n != b.currentLevelNo) b.fileType.clear();
  b.currentLevelNo = n;
  return n;
}

std::string PriorityTotalText(const EditorBoard& b) {
  if (b.priorityBlocks.empty()) return "";
  const std::size_t n = b.priorityBlocks.size();
  // Two blocks adding up to 70 read "Total 70% of 2 blocks".
  return "Total " + std::to_string(b.totalPercentage) + "% of " +
         (n >= 2 ? std::to_string(n) + " blocks" : std::string("1 block"));
}

}  // namespace pel::editor
