// Clicks: resolution, the dispatch order, the probe at s (the id before the clicked half), the basic
// tools and their metal variants, and the all-or-nothing index check.
#include <gtest/gtest.h>

#include "editor/paint/board_click.h"
#include "editor_test_grid.h"

namespace pel::editor {
namespace {

using test::FreshBoard;
using test::Grid;
using test::SecondHalf;

TEST(BoardClick, ResolutionTable) {
  struct Case {
    std::optional<std::string_view> name;
    const char* tag;
    ClickOutcome outcome;
  } cases[] = {{std::nullopt, "piece", ClickOutcome::NoHalf}, {"abc", "piece", ClickOutcome::NoHalf},
               {"0", "piece", ClickOutcome::NoHalf},         {"3", "board", ClickOutcome::NotOnBoard},
               {"3", "piece", ClickOutcome::Painted},         {"3", "placed", ClickOutcome::Painted},
               {"999", "piece", ClickOutcome::Refused}};
  for (const Case& c : cases) {
    EditorBoard b = FreshBoard(3, 3);
    EXPECT_EQ(OnPointerDown(b, c.name, c.tag), c.outcome) << (c.name ? *c.name : "(none)") << " " << c.tag;
  }
  // A colour outside the palette refuses the click before anything changes.
  EditorBoard b = FreshBoard(3, 3);
  b.profile.Square = 2;
  ToggleTool(b, Tool::Square, true);
  SelectColor(b, "99");
  const auto before = b.hideList;
  EXPECT_EQ(ClickAt(b, 1), ClickOutcome::Refused);
  EXPECT_EQ(b.hideList, before);
}

TEST(BoardClick, SquareProbesTheHalfBeforeTheClick) {
  EditorBoard b = FreshBoard(4, 4);
  b.profile.Square = 2;
  ToggleTool(b, Tool::Square, true);
  ClickAt(b, 1);  // second half of the top-left square: probe 1 is listed
  EXPECT_EQ(Grid(b), (std::vector<std::string>{"02 02 .. ..", "02 02 .. ..", ".. .. .. ..", ".. .. .. .."}));
  ClickAt(b, 1);  // probe 1 is no longer listed: the same squares are erased
  EXPECT_EQ(Grid(b), Grid(*std::make_unique<EditorBoard>(FreshBoard(4, 4))));
  // A click on a first half pairs half-columns across two squares.
  ClickAt(b, 2);
  EXPECT_EQ(Grid(b), (std::vector<std::string>{".2 02 0. ..", ".2 02 0. ..", ".. .. .. ..", ".. .. .. .."}));
  // The first half of a row's first square probes the last half of the row above, which stays listed.
  EditorBoard c = FreshBoard(4, 4);
  c.profile.Square = 1;
  ToggleTool(c, Tool::Square, true);
  ClickAt(c, 8);
  ClickAt(c, 8);
  EXPECT_EQ(Grid(c)[1], "0. .. .. ..");
  // Erasing twice lists twice; one paint takes one entry out, so the next click paints again.
  EditorBoard d = FreshBoard(3, 3);
  d.profile.Square = 0;
  ToggleTool(d, Tool::Square, true);
  ClickAt(d, 1);
  EXPECT_EQ(Grid(d), Grid(*std::make_unique<EditorBoard>(FreshBoard(3, 3))));
}

TEST(BoardClick, RoundedStampPutsCircleCorners) {
  EditorBoard b = FreshBoard(3, 3);
  b.profile.Square = 3;
  ToggleTool(b, Tool::SquareCircle, true);
  ClickAt(b, 1);
  EXPECT_EQ(Grid(b), (std::vector<std::string>{".2 02 1.", "02 02 02", ".3 02 0."}));
  EXPECT_EQ(b.At(0, 1)->piece.spriteNo, 1);
  EXPECT_EQ(b.At(0, 1)->image[2].sprite, 1);
  EXPECT_EQ(b.At(0, 4)->piece.spriteNo, 1);
  EXPECT_EQ(b.At(1, 1)->piece.spriteNo, 0);
  // One square wide: the first and last rows are list-only.
  EditorBoard c = FreshBoard(3, 2);
  c.profile.CircleCol = 1;
  c.profile.CircleRow = 3;
  ToggleTool(c, Tool::SquareCircleRC, true);
  ClickAt(c, 1);
  EXPECT_EQ(Grid(c), (std::vector<std::string>{".. ..", "02 ..", ".. .."}));
  EXPECT_FALSE(c.Listed(1));
  EXPECT_FALSE(c.Listed(2));
}

TEST(BoardClick, CircleColourAndShowHideTools) {
  EditorBoard b = FreshBoard(3, 3);
  ToggleTool(b, Tool::Circle, true);
  for (int expected : {1, 2, 0}) {
    ClickAt(b, 3);
    EXPECT_EQ(b.At(0, 2)->piece.spriteNo, expected);
    EXPECT_EQ(b.At(0, 3)->image[3].sprite, expected);
  }
  ToggleTool(b, Tool::ColorSet, true);
  ToggleTool(b, Tool::FullColorSet, false);
  SelectColor(b, "4");
  ClickAt(b, 3);
  EXPECT_EQ(b.At(0, 2)->image[0].tint, kTintWhite);
  EXPECT_EQ(b.At(0, 3)->image[2].tint, kTintBlack);
  EXPECT_EQ(b.At(0, 2)->piece.ColorGroup, "");

  // The whole board shows when the probe is listed and the hidden list is emptied.
  ToggleTool(b, Tool::BoardHideOrShow, true);
  ClickAt(b, 3);
  EXPECT_EQ(Grid(b), (std::vector<std::string>{"02 02 02", "02 02 02", "02 02 02"}));
  EXPECT_TRUE(b.hideList.empty());

  // A column: half-columns 2 and 3 hidden, then shown again.
  ToggleTool(b, Tool::ColHideOrShow, true);
  ClickAt(b, 3);
  EXPECT_EQ(Grid(b), (std::vector<std::string>{"02 .. 02", "02 .. 02", "02 .. 02"}));
  ClickAt(b, 3);
  EXPECT_EQ(Grid(b), (std::vector<std::string>{"02 02 02", "02 02 02", "02 02 02"}));

  // One square by list positions; metal on show.
  ToggleTool(b, Tool::HideOrShow, true);
  ClickAt(b, 3);
  EXPECT_TRUE(b.Listed(3) && b.Listed(2));
  EXPECT_EQ(Grid(b)[0], "02 .. 02");
  SelectColor(b, "20");
  SelectMetal(b);
  ClickAt(b, 3);
  EXPECT_EQ(Grid(b)[0], "02 02 02");
  EXPECT_TRUE(b.At(0, 2)->piece.isMetal);
  EXPECT_EQ(b.At(0, 3)->image[2].sprite, kMetalSprite);
}

TEST(BoardClick, HalfToggleAndDiagonalFlip) {
  EditorBoard b = FreshBoard(3, 3);
  ToggleTool(b, Tool::BoardHideOrShow, true);
  ClickAt(b, 1);
  ToggleTool(b, Tool::HideOrShow_Half, true);
  const char* walk[] = {".2", "0.", ".2"};
  for (const char* want : walk) {
    ClickAt(b, 1);
    EXPECT_EQ(Grid(b)[0].substr(0, 2), want);
  }
  ToggleTool(b, Tool::HideOrShow_Half, false);
  ClickAt(b, 3);  // no tool: flip the diagonal
  EXPECT_EQ(Grid(b)[0].substr(3, 2), "13");
  ClickAt(b, 3);
  EXPECT_EQ(Grid(b)[0].substr(3, 2), "02");
  EditorBoard e = FreshBoard(3, 3);
  ToggleTool(e, Tool::HideOrShow_Half, true);
  ClickAt(e, 1);
  EXPECT_EQ(Grid(e)[0].substr(0, 2), "1.");
}

// The dispatch takes the first tool on in its order, whatever else is on.
TEST(BoardClick, DispatchOrderPrefersTheEarlierTool) {
  EditorBoard b = FreshBoard(3, 3);
  b.profile.Square = 1;
  b.toggles[static_cast<int>(Tool::Square)] = true;
  b.toggles[static_cast<int>(Tool::Circle)] = true;
  ClickAt(b, 1);
  EXPECT_EQ(b.At(0, 0)->piece.spriteNo, 1);
  EXPECT_EQ(Grid(b)[0], ".. .. ..");
}

// A stamp whose later anchor lies past the board's end keeps the parts already applied.
TEST(BoardClick, AStampEndsAtTheFirstAnchorOffTheBoard) {
  EditorBoard b = FreshBoard(3, 4);
  b.profile.Square = 2;
  ToggleTool(b, Tool::SquareUP, true);
  ClickAt(b, SecondHalf(b, 1, 1));
  EXPECT_EQ(Grid(b), (std::vector<std::string>{".. .. .. ..", ".. .2 1. ..", ".2 02 13 1."}));
}

}  // namespace
}  // namespace pel::editor
