// The stamps' worked examples as text pictures: each tool clicked on the second half of a square on
// a fresh board (every probe listed), the picture compared whole, then the same click again erases
// exactly what the first one painted.
#include <gtest/gtest.h>

#include "editor/paint/board_click.h"
#include "editor_test_grid.h"

namespace pel::editor {
namespace {

using test::FreshBoard;
using test::Grid;
using test::SecondHalf;

struct Example {
  const char* name;
  Tool tool;
  int S, W;
  int row, square;  // the click: second half of this square
  std::vector<std::string> picture;
};

const Example kExamples[] = {
    {"diamond", Tool::SquareUP, 2, 0, 1, 2,
     {".. .. .. .. .. ..",
      ".. .. .2 1. .. ..",
      ".. .2 02 13 1. ..",
      ".. .3 13 02 0. ..",
      ".. .. .3 0. .. ..",
      ".. .. .. .. .. .."}},
    {"triangle up", Tool::TriangleUP, 2, 0, 1, 2,
     {".. .. .. .. .. ..",
      ".. .. .2 1. .. ..",
      ".. .2 02 13 1. ..",
      ".. .. .. .. .. ..",
      ".. .. .. .. .. ..",
      ".. .. .. .. .. .."}},
    {"triangle down", Tool::TriangleDown, 2, 0, 1, 2,
     {".. .. .. .. .. ..",
      ".. .3 13 02 0. ..",
      ".. .. .3 0. .. ..",
      ".. .. .. .. .. ..",
      ".. .. .. .. .. ..",
      ".. .. .. .. .. .."}},
    {"triangle left", Tool::TriangleLeft, 2, 0, 1, 2,
     {".. .. .. .. .. ..",
      ".. .. .2 .. .. ..",
      ".. .2 02 .. .. ..",
      ".. .3 13 .. .. ..",
      ".. .. .3 .. .. ..",
      ".. .. .. .. .. .."}},
    {"triangle up of size 1", Tool::TriangleUP, 1, 0, 1, 2,
     {".. .. .. .. .. ..",
      ".. .. .2 1. .. ..",
      ".. .. .. .. .. ..",
      ".. .. .. .. .. ..",
      ".. .. .. .. .. ..",
      ".. .. .. .. .. .."}},
    {"band along the rising diagonal", Tool::Shape9, 2, 1, 1, 2,
     {".. .. .. .. .. .. ..",
      ".. .. .2 02 02 0. ..",
      ".. .2 02 02 0. .. ..",
      ".. .. .. .. .. .. ..",
      ".. .. .. .. .. .. .."}},
    {"band along the falling diagonal", Tool::Shape10, 2, 1, 1, 2,
     {".. .. .. .. .. .. ..",
      ".. .3 13 02 1. .. ..",
      ".. .. .3 02 13 1. ..",
      ".. .. .. .. .. .. ..",
      ".. .. .. .. .. .. .."}},
    {"parallelogram", Tool::Shape1, 2, 0, 1, 1,
     {".. .. .. .. .. .. .. ..",
      ".. .2 02 02 02 0. .. ..",
      ".2 02 02 02 0. .. .. ..",
      ".. .. .. .. .. .. .. ..",
      ".. .. .. .. .. .. .. .."}},
    {"parallelogram of size 1", Tool::Shape1, 1, 0, 1, 1,
     {".. .. .. .. .. ..",
      ".. .2 02 0. .. ..",
      ".. .. .. .. .. ..",
      ".. .. .. .. .. .."}},
    {"steep parallelogram of size 1", Tool::Shape5, 1, 0, 1, 1,
     {".. .. .. .. .. ..",
      ".. .3 1. .. .. ..",
      ".. .. .3 1. .. ..",
      ".. .. .. .. .. .."}},
    {"wide parallelogram", Tool::Shape6, 2, 0, 0, 0,
     {"1. .. .. .. ..",
      "13 1. .. .. ..",
      ".3 13 1. .. ..",
      ".. .3 13 1. ..",
      ".. .. .3 13 ..",
      ".. .. .. .3 ..",
      ".. .. .. .. .."}},
};

TEST(StampExamples, PaintTheirPictureAndASecondClickErasesIt) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.name);
    const int rows = static_cast<int>(e.picture.size());
    const int squares = static_cast<int>((e.picture[0].size() + 1) / 3);
    EditorBoard b = FreshBoard(rows, squares);
    b.profile.Square = e.S;
    b.profile.ShapeRowCol = e.W;
    ToggleTool(b, e.tool, true);
    const int s = SecondHalf(b, e.row, e.square);
    ASSERT_EQ(ClickAt(b, s), ClickOutcome::Painted);
    EXPECT_EQ(Grid(b), e.picture);
    ClickAt(b, s);
    EXPECT_EQ(Grid(b), Grid(*std::make_unique<EditorBoard>(FreshBoard(rows, squares))));
  }
}

// Painting uses the selected colour and the wedge paint leaves one picture on per half.
TEST(StampExamples, PaintedHalvesCarryTheSelectedGroupAndOnePicture) {
  EditorBoard b = FreshBoard(6, 6);
  b.profile.Square = 2;
  SelectColor(b, "7");
  ToggleTool(b, Tool::SquareUP, true);
  ClickAt(b, SecondHalf(b, 1, 2));
  int painted = 0;
  for (const EditorHalf& h : b.listOfPieces) {
    int on = 0;
    for (const TriangleImage& img : h.image) on += img.active ? 1 : 0;
    if (!h.piece.isVisible) {
      EXPECT_EQ(on, 0);
      continue;
    }
    ++painted;
    EXPECT_EQ(h.piece.ColorGroup, "7");
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(h.image[static_cast<std::size_t>(std::stoi(h.piece.VisibleNo))].active);
    EXPECT_EQ(h.image[static_cast<std::size_t>(std::stoi(h.piece.VisibleNo))].tint, 7);
    EXPECT_FALSE(b.Listed(h.piece.pieceId));
  }
  EXPECT_EQ(painted, 16);
}

}  // namespace
}  // namespace pel::editor

namespace pel::editor {
namespace {

// The combined probes: a value read at the start of the click decides some parts with their own probe.
TEST(StampExamples, CombinedProbesTable) {
  struct Case {
    const char* name;
    Tool tool;
    int shownOffset;  // the half made shown before the click: s + offset (its id is s + offset + 1)
    std::vector<std::string> picture;
  } cases[] = {
      // Shape5: P (id s, the clicked square's first half) not listed: parts 2 and 4 erase.
      {"steep parallelogram with the first half shown", Tool::Shape5, -1,
       {".. .. .. .. .. ..", ".. 03 .. .. .. ..", ".. .. .3 .. .. ..", ".. .. .. .. .. .."}},
      // Shape7: P (id s + 1, the clicked half) not listed: parts 2 and 4 erase, 1 and 3 follow their own.
      {"mirrored steep parallelogram with the clicked half shown", Tool::Shape7, 0,
       {".. .. .. .. .. ..", ".. .. 02 .. .. ..", ".. 0. .. .. .. ..", ".. .. .. .. .. .."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorBoard b = FreshBoard(4, 6);
    b.profile.Square = 1;
    const int s = SecondHalf(b, 1, c.tool == Tool::Shape7 ? 2 : 1);
    EditorHalf& shown = b.listOfPieces[static_cast<std::size_t>(s + c.shownOffset)];
    shown.piece.isVisible = true;
    shown.piece.VisibleNo = shown.piece.colId % 2 == 0 ? "0" : "2";
    b.Unlist(shown.piece.pieceId);
    ToggleTool(b, c.tool, true);
    ClickAt(b, s);
    EXPECT_EQ(Grid(b), c.picture);
  }
}

// Anchors are list positions: from the last square of a row, s + 2 is the first square of the next.
TEST(StampExamples, AnchorsWrapIntoTheNextRow) {
  EditorBoard b = FreshBoard(3, 3);
  b.profile.Square = 1;
  ToggleTool(b, Tool::TriangleUP, true);
  ClickAt(b, SecondHalf(b, 0, 2));
  EXPECT_EQ(Grid(b), (std::vector<std::string>{".. .. .2", "1. .. ..", ".. .. .."}));
}

}  // namespace
}  // namespace pel::editor
