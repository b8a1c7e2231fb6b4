// The editor's board model: geometry and ids, fresh boards, growth with the hidden list remapped by
// old values, fit and zoom, the switches' exclusivity, swatches, fields and the number stepper.
#include <gtest/gtest.h>

#include "editor/board/editor_board.h"
#include "editor/paint/board_click.h"
#include "editor_test_grid.h"

namespace pel::editor {
namespace {

using test::FreshBoard;
using test::Grid;

// Ids run row by row from 1, so the half at row 2, half-column 5 of an 8-wide board is 2 * 8 + 5 +
// 1 = 22. Positions are square centres 100 apart about the board's middle: four squares lie at x
// -150, -50, 50 and 150, and half-column 5 belongs to square 2, hence x = 50.
TEST(EditorBoard, FreshBoardGeometryAndIds) {
  EditorBoard b;
  b.profile.row = 5;
  b.profile.column = 8;
  ASSERT_TRUE(OnGeneratrBoard(b));
  ASSERT_EQ(b.Size(), 40);
  std::vector<int> ids;
  for (int i = 0; i < 40; ++i) {
    const Piece& p = b.listOfPieces[static_cast<std::size_t>(i)].piece;
    EXPECT_EQ(p.pieceId, i + 1);
    EXPECT_FALSE(p.isVisible);
    EXPECT_EQ(p.VisibleNo, "");
    ids.push_back(i + 1);
  }
  EXPECT_EQ(b.hideList, ids);
  const Piece& mid = b.At(2, 5)->piece;
  EXPECT_EQ(mid.pieceId, 22);
  EXPECT_EQ(mid.originalPosition, (Vector2{50, 0}));
  EXPECT_EQ(b.At(0, 0)->piece.originalPosition, (Vector2{-150, 200}));
}

// A column count of one square or none gives 2 * ceil(row / 2) half-columns: whole squares, never an
// odd count; the size is capped at 23 x 23 squares.
TEST(EditorBoard, SizeRulesTable) {
  // The field counts squares while the profile holds half-columns, so "4" becomes 8. With "1", 5
  // rows give 2 * ceil(5 / 2) = 6. Two rows are refused as well as 24.
  struct Case {
    int row;
    const char* columnField;  // nullptr: never entered
    bool made;
    int columns;
  } cases[] = {{6, "1", true, 6}, {6, "", true, 6}, {6, nullptr, true, 6}, {5, "1", true, 6}, {3, "4", true, 8},
               {2, "4", false, 0}, {23, "23", true, 46}, {24, "4", false, 0}, {5, "24", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " x " + (c.columnField ? c.columnField : "(none)"));
    EditorBoard b;
    OnRowValueEntered(b, std::to_string(c.row));
    if (c.columnField) OnColValueEntered(b, c.columnField);
    EXPECT_EQ(OnGeneratrBoard(b), c.made);
    if (c.made) {
      EXPECT_EQ(b.profile.column, c.columns);
      EXPECT_EQ(b.Size(), c.row * c.columns);
    } else {
      // A refusal must leave the board empty and say why.
      EXPECT_EQ(b.message, kSizeMessage);
      EXPECT_EQ(b.Size(), 0);
    }
  }
}

// The board goes from 8 to 10 half-columns, so each id below the first row shifts: 9 (row 1,
// half-column 0) becomes 1 * 10 + 0 + 1 = 11, and 11 becomes 13. The new 11 equals an old entry,
// so a remap that searched the list it was changing could move the same entry twice.
TEST(EditorBoard, GrowingAtTheBottomRightRemapsTheHiddenListByOldValues) {
  EditorBoard b = FreshBoard(6, 4);
  b.hideList = {9, 11};
  b.At(1, 0)->piece.ColorGroup = "5";
  b.At(1, 0)->piece.isVisible = true;
  b.profile.row = 7;
  b.profile.column = 10;
  ASSERT_TRUE(OnGeneratrBoardWithAddRC(b));
  ASSERT_EQ(b.Size(), 70);
  EXPECT_EQ(b.At(1, 0)->piece.pieceId, 11);
  EXPECT_EQ(b.At(1, 0)->piece.ColorGroup, "5");
  ASSERT_GE(b.hideList.size(), 2u);
  EXPECT_EQ(b.hideList[0], 11);
  EXPECT_EQ(b.hideList[1], 13);
  // The new halves are 70 - 48 = 22: ten in row 6, and half-columns 8 and 9 of the six old rows.
  // The set leaves their order in the list free.
  std::set<int> added(b.hideList.begin() + 2, b.hideList.end());
  EXPECT_EQ(added.size(), 22u);
  for (int id : added) {
    const Piece& p = b.listOfPieces[static_cast<std::size_t>(id - 1)].piece;
    EXPECT_TRUE(p.rowId == 6 || p.colId >= 8) << id;
    EXPECT_FALSE(p.isVisible);
  }
  for (int i = 0; i < b.Size(); ++i) EXPECT_EQ(b.listOfPieces[static_cast<std::size_t>(i)].piece.pieceId, i + 1);
}

// The column count is already in half-columns here, so 4 makes two squares a row.
TEST(EditorBoard, GrowingAnEmptyBoardLeavesTheFirstHalfShown) {
  EditorBoard b;
  b.profile.row = 3;
  b.profile.column = 4;
  ASSERT_TRUE(OnGeneratrBoardWithAddRC(b));
  EXPECT_EQ(Grid(b), (std::vector<std::string>{"0. ..", ".. ..", ".. .."}));
}

// One row and two half-columns are added, which is one whole square each way, so the content of
// row 0, square 0 must land in row 1, square 1.
TEST(EditorBoard, GrowingAtTheTopLeftMovesTheContentDownAndRight) {
  EditorBoard b = FreshBoard(6, 4);
  b.profile.Square = 1;
  ToggleTool(b, Tool::Square, true);
  ClickAt(b, test::SecondHalf(b, 0, 0) + 0);  // probe id 1: listed, paints square 0 of row 0
  ASSERT_EQ(Grid(b)[0], "02 .. .. ..");
  b.profile.row = 7;
  b.profile.column = 10;
  ASSERT_TRUE(OnGenerateBoardWithAddRCTop(b));
  const auto g = Grid(b);
  EXPECT_EQ(g[0], ".. .. .. .. ..");
  EXPECT_EQ(g[1], ".. 02 .. .. ..");
  // The view and the hidden list follow the moved records.
  for (const EditorHalf& h : b.listOfPieces) {
    // A half is visible exactly when its id is not in the hidden list; ids change with the growth,
    // so both sides have to move together.
    EXPECT_EQ(h.piece.isVisible, !b.Listed(h.piece.pieceId)) << h.piece.pieceId;
    if (h.piece.isVisible) {
      // The triangle code doubles as the index of the picture that shows it; it is read for
      // visible halves only, as std::stoi throws on text without a number.
      EXPECT_TRUE(h.image[static_cast<std::size_t>(std::stoi(h.piece.VisibleNo))].active);
    }
  }
  // Shrinking this way changes nothing.
  const std::size_t hidden = b.hideList.size();
  b.profile.row = 5;
  EXPECT_FALSE(OnGenerateBoardWithAddRCTop(b));
  EXPECT_EQ(b.Size(), 70);
  EXPECT_EQ(b.hideList.size(), hidden);
  // The profile returns to the seven rows the board still has before the grids are compared.
  b.profile.row = 7;
  EXPECT_EQ(Grid(b), g);
}

// These scales equal 5.4 over the row count: 5.4 / 3 = 1.8 and 5.4 / 4 = 1.35. Four half-columns
// are two squares against four rows, which gives the frame its 2 / 4 = 0.5.
TEST(EditorBoard, FitAndZoomTable) {
  struct Fit {
    int row, columns;
    float scale;
    std::array<float, 3> frame;
  } fits[] = {{3, 6, 1.8f, {1, 1, 1}}, {10, 20, 0.54f, {1, 1, 1}}, {4, 4, 1.35f, {0.5f, 1, 0}}};
  for (const Fit& f : fits) {
    EditorBoard b;
    b.profile.row = f.row;
    b.profile.column = f.columns;
    SetScalePropertyOfBoard(b);
    EXPECT_FLOAT_EQ(b.boardScale, f.scale);
    EXPECT_EQ(b.frameScale, f.frame);
  }
  // True lowers the scale by 0.1 (0.6 to 0.5), and results stay within 0.3 to 1.0: 0.35 stops at
  // 0.3, and 1.8 comes down to 1.0 whichever way it is pressed.
  struct Zoom {
    float from;
    bool in;
    float to;
  } zooms[] = {{1.8f, true, 1.0f}, {1.8f, false, 1.0f}, {0.35f, true, 0.3f}, {0.95f, false, 1.0f}, {0.6f, true, 0.5f}};
  for (const Zoom& z : zooms) {
    EditorBoard b;
    b.boardScale = z.from;
    OnZoomOutButtonPressed(b, z.in);
    EXPECT_FLOAT_EQ(b.boardScale, z.to) << z.from << " " << z.in;
  }
}

// A painting tool clears the rest, colour switches included. ColorSet brings FullColorSet along
// unless a variant such as BlackColorSet is already on, and the variants replace one another while
// ColorSet stays.
TEST(EditorBoard, SwitchExclusivityTable) {
  struct Case {
    std::vector<Tool> onBefore;
    Tool turnedOn;
    std::vector<Tool> onAfter;
  } cases[] = {
      {{Tool::ColorSet, Tool::WhiteColorSet}, Tool::Shape3, {Tool::Shape3}},
      {{Tool::Triangle_Full}, Tool::FullColorSet, {Tool::Triangle_Full, Tool::FullColorSet}},
      {{Tool::Square}, Tool::ColorSet, {Tool::ColorSet, Tool::FullColorSet}},
      {{Tool::BlackColorSet, Tool::Circle}, Tool::ColorSet, {Tool::ColorSet, Tool::BlackColorSet}},
      {{Tool::ColorSet, Tool::FullColorSet}, Tool::WhiteColorSet, {Tool::ColorSet, Tool::WhiteColorSet}},
      {{Tool::ColorSet, Tool::WhiteColorSet, Tool::Square}, Tool::BlackColorSet, {Tool::ColorSet, Tool::BlackColorSet}},
      {{Tool::HideOrShow, Tool::Shape12}, Tool::TriangleUP, {Tool::TriangleUP}},
  };
  for (const Case& c : cases) {
    EditorBoard b;
    // The starting switches are written directly, since ToggleTool would apply the exclusivity
    // while the case is being set up.
    for (Tool t : c.onBefore) b.toggles[static_cast<int>(t)] = true;
    ToggleTool(b, c.turnedOn, true);
    std::set<Tool> on;
    for (int i = 0; i < kToolCount; ++i) {
      if (b.toggles[static_cast<std::size_t>(i)]) on.insert(static_cast<Tool>(i));
    }
    // Comparing whole sets also catches a switch that should have gone off.
    EXPECT_EQ(on, std::set<Tool>(c.onAfter.begin(), c.onAfter.end())) << ToolSwitchName(c.turnedOn);
  }
}

TEST(EditorBoard, RotateSwitchesKeepTheNewModeAndClearTheTools) {
  EditorBoard b;
  ToggleRotate(b, false, true);
  EXPECT_EQ(b.profile.isRotateMode, 45);
  ToggleTool(b, Tool::Square, true);
  // Turning on 90 switches the 45 one off, and that must not reset the mode to 0.
  ToggleRotate(b, true, true);
  EXPECT_EQ(b.profile.isRotateMode, 90);
  EXPECT_FALSE(b.tgl_isRotateMode);
  EXPECT_TRUE(b.tgl_isRotateMode90);
  EXPECT_FALSE(b.On(Tool::Square));
  ToggleRotate(b, true, false);
  EXPECT_EQ(b.profile.isRotateMode, 0);
}

TEST(EditorBoard, SwatchesFieldsAndStepper) {
  EditorBoard b;
  // Picking a colour drops the metal choice, so metal is picked after its colour; picking metal
  // keeps the colour id.
  SelectMetal(b);
  SelectColor(b, "7");
  EXPECT_EQ(b.GroupColorID, 7);
  EXPECT_FALSE(b.isMetalSelected);
  SelectColor(b, "red");
  EXPECT_EQ(b.GroupColorID, 0);
  SelectColor(b, "20");
  SelectMetal(b);
  EXPECT_EQ(b.GroupColorID, 20);
  EXPECT_TRUE(b.isMetalSelected);

  // Unreadable fields fall back differently: the square count to 1, the columns to one square (2
  // half-columns), the rows to 0.
  OnSquareValueEntered(b, "x");
  EXPECT_EQ(b.profile.Square, 1);
  OnColValueEntered(b, "");
  EXPECT_EQ(b.profile.column, 2);
  OnRowValueEntered(b, "x");
  EXPECT_EQ(b.profile.row, 0);

  EXPECT_EQ(OnLevelSelect(b, "1", false), 0);
  EXPECT_EQ(OnLevelSelect(b, "1", true), 2);
  EXPECT_EQ(b.currentLevelNo, 2);
  EXPECT_EQ(OnLevelSelect(b, "", true), 0);
  EXPECT_EQ(b.message, "Please input level no for  load");
  // The loaded file's suffix goes with a change of number.
  b.fileType = "_h";
  // 2 is the number stepped to above, so entering it again is no change and the suffix stays.
  OnLevelNoEntered(b, "2");
  EXPECT_EQ(b.fileType, "_h");
  OnLevelNoEntered(b, "3");
  EXPECT_EQ(b.fileType, "");
}

}  // namespace
}  // namespace pel::editor
