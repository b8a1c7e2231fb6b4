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
