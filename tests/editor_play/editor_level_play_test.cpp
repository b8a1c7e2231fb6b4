// A board painted in the editor by clicks (Square and a triangle stamp, three colours and a metal
// square), saved by the editor's save into the persistent folder, is opened by the game's level
// window and solved by a finger that lifts each tray group and puts it on its own place.
#include <gtest/gtest.h>

#include "editor/files/editor_level_file.h"
#include "editor/paint/board_click.h"
#include "gameplay/play_world.h"
#include "platform/base/numtext.h"

namespace pel::test {
namespace {

using namespace pel::editor;

int SecondHalfOf(const EditorBoard& b, int r, int k) { return r * b.profile.column + 2 * k + 1; }

EditorBoard PaintByClicks() {
  EditorBoard b;
  OnRowValueEntered(b, "4");
  OnColValueEntered(b, "4");
  EXPECT_TRUE(OnGeneratrBoard(b));
  ToggleTool(b, Tool::Square, true);
  OnSquareValueEntered(b, "2");
  SelectColor(b, "0");
  EXPECT_EQ(ClickAt(b, SecondHalfOf(b, 0, 0)), ClickOutcome::Painted);  // a 2 x 2 block
  OnSquareValueEntered(b, "1");
  SelectColor(b, "3");
  ClickAt(b, SecondHalfOf(b, 0, 2));
  ClickAt(b, SecondHalfOf(b, 1, 2));  // a column of two squares
  SelectColor(b, "20");
  SelectMetal(b);
  ClickAt(b, SecondHalfOf(b, 0, 3));  // metal
  ToggleTool(b, Tool::TriangleUP, true);
  SelectColor(b, "6");
  ClickAt(b, SecondHalfOf(b, 3, 1));  // two halves across squares 1 and 2 of the last row
  return b;
}

TEST(EditorLevelPlay, APaintedBoardIsSavedThenSolvedByAFinger) {
  PlayWorld w;
  EditorBoard b = PaintByClicks();
  const SaveOutcome saved = OnSaveButtonPressed(b, "1", (w.root / "persistent").string());
  ASSERT_TRUE(saved.written) << b.message;
  ASSERT_EQ(b.totalNoOfGroup, (std::vector<std::string>{"0", "3", "6"}));

  w.g = w.Open(1, GameModes::ClassicMode);
  ASSERT_NE(w.g, nullptr);
  ASSERT_TRUE(w.WaitReady(w.g));
  Gameplay* g = w.g;
  ASSERT_EQ(g->groupHolderTransformList.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    GameObject* tray = w.Tray(k);
    ASSERT_NE(tray, nullptr) << k;
    const int first = ParseInt32(tray->Find("Holder")->firstChild()->name()).value_or(0);
    w.DragGroup(k, first, first);
  }
  for (const auto& p : g->level->listOfPieces) {
    if (p->isVisible && !p->VisibleNo.empty() && !p->isMetal) {
      EXPECT_EQ(p->setPieceId, p->pieceId) << "board cell " << p->pieceId << " is not covered by its own cell";
    }
  }
  EXPECT_TRUE(g->isLevelCompleted());
}

}  // namespace
}  // namespace pel::test
