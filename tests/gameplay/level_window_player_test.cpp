// What a player meets in the level window, looked at in the drawn frame where it is about what is drawn:
// a straight cut is stroked along the cut of its half; a size change within one orientation draws the board as a fresh start at that size does; input opens
// on the entrance's timeline (no wait after the tray's pop-in) with every cell at full size afterwards;
// the board's outline stays drawn when the level's last cell is hidden and a group covers the last
// shown one; in a level that turns, a group left on the play area goes back to the tray when the
// screen turns while a placed group stays; the reset tooltip shows after the first drop at unlocked
// level 7 and is remembered; the cells of a placed group flash white; the theme button takes a lying
// group's turn handles and the tooltips away before its window opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gameplay/display/game_play_ui.h"
#include "play_world.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "platform/ui/rect_transform.h"
#include "support/golden.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

using test::LevelWindowWorld;
using test::PlayWorld;
using test::Finger;

PixelImage Frame(LevelWindowWorld& w) {
  w.ui.LayoutNow();
  w.ui.DrawNow();
  return RasterizeToImage(w.ui.drawList(), w.ui.textures());
}

// Pixels of `a` and `b` inside the screen rectangle `r` (origin bottom-left, grown by `grow` pixels)
// whose largest channel differs by more than 8.
int DifferingIn(const PixelImage& a, const PixelImage& b, RectF r, float grow = 0) {
  const int h = a.height;
  const int x0 = std::max(0, static_cast<int>(std::floor(r.x - grow)));
  const int x1 = std::min(a.width, static_cast<int>(std::ceil(r.x + r.w + grow)));
  const int y0 = std::max(0, static_cast<int>(std::floor(h - (r.y + r.h + grow))));
  const int y1 = std::min(h, static_cast<int>(std::ceil(h - (r.y - grow))));
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgba8 p = a.At(x, y), q = b.At(x, y);
      const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      n += d > 8 ? 1 : 0;
    }
  return n;
}

// Every object named `name` under `root`.
void Collect(GameObject* root, const std::string& name, std::vector<GameObject*>& out) {
  if (!root) return;
  if (root->name() == name) out.push_back(root);
  for (const auto& c : root->children()) Collect(c.get(), name, out);
}

const std::vector<std::string> kSixSquares = {"02:aa 13:bb 02:cc", "02:dd 13:ee 02:ff"};

// The level as a fresh start at 880x860 draws it, and as a start at 960x540 resized to 880x860 (and to
// 1000x900) draws it: the same picture, pixel for pixel.
TEST(LevelWindowPlayer, ASizeChangeWithinOneOrientationDrawsTheBoardAsAFreshStartDoes) {
  struct Case {
    int fromW, fromH, toW, toH;
  };
  for (const Case& c : {Case{960, 540, 880, 860}, Case{960, 540, 1000, 900}, Case{540, 960, 600, 1300}}) {
    SCOPED_TRACE(std::to_string(c.fromW) + "x" + std::to_string(c.fromH) + " -> " + std::to_string(c.toW) + "x" +
                 std::to_string(c.toH));
    auto picture = [&](bool resized) {
      LevelWindowWorld w(resized ? c.fromW : c.toW, resized ? c.fromH : c.toH);
      w.PersistentBoard(1, kSixSquares);
      Gameplay* g = w.Open(1);
      EXPECT_TRUE(w.WaitReady(g));
      if (resized) w.engine.SetScreenSize(c.toW, c.toH);
      w.Advance(1.5);
      return Frame(w);
    };
    const PixelImage fresh = picture(false);
    const PixelImage resized = picture(true);
    const test::GoldenDiff d = test::CompareImages(resized, fresh, 8);
    EXPECT_FALSE(d.sizeDiffers);
    EXPECT_EQ(d.differing, 0) << "differing pixels within x " << d.minX << ".." << d.maxX << ", y " << d.minY << ".."
                              << d.maxY;
  }
}

// A half whose partner is missing shows its cut as a straight stroke: the stroke's pixels (what the
// frame loses when the stroke is hidden) lie along the cut of that half, from bottom-left to top-right for
// "0" and "2", from top-left to bottom-right for "1" and "3", in both orientations.
TEST(LevelWindowPlayer, AStraightCutIsStrokedAlongTheCutOfItsHalf) {
  struct Case {
    const char* square;  // the first square of the row; '.' is a half the level does not have
    int cell;
    bool risingCut;  // bottom-left to top-right on the screen
  };
  for (const bool landscape : {false, true})
    for (const Case& c : {Case{"0.:a", 1, true}, Case{".2:a", 2, true}, Case{"1.:a", 1, false}, Case{".3:a", 2, false}}) {
      SCOPED_TRACE(std::string(c.square) + (landscape ? " landscape" : " portrait"));
      LevelWindowWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
      w.PersistentLevel("Levels", "1", WriteLevelFile(test::BoardContent({std::string(c.square) + " 02:bb"})));
      Gameplay* g = w.Open(1);
      ASSERT_TRUE(w.WaitReady(g));
      w.Advance(0.5);
      GameObject* cell = g->BoardObjectOf(c.cell);
      ASSERT_NE(cell, nullptr);
      const RectF r = w.ui.ScreenRect(*cell);
      const PixelImage shown = Frame(w);
      std::vector<GameObject*> cuts;
      Collect(g->parentTransform.Get(), "Line_Cross", cuts);
      int active = 0;
      for (GameObject* o : cuts) {
        active += o->activeSelf() ? 1 : 0;
        o->SetActive(false);
      }
      ASSERT_EQ(active, 1) << "one cut is stroked";
      const PixelImage hidden = Frame(w);
      // The stroke's pixels, in screen coordinates about the cell's centre (y up), as fractions of its size.
      double sxy = 0, sxx = 0, syy = 0, off = 0;
      int n = 0;
      const double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
      for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
          const Rgba8 a = shown.At(x, y), b = hidden.At(x, y);
          if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= 24) continue;
          const double u = (x + 0.5 - cx) / r.w, v = (shown.height - y - 0.5 - cy) / r.h;
          sxy += u * v;
          sxx += u * u;
          syy += v * v;
          // Distance from the cut of this half (v = u rising, v = -u falling), in cell sizes
          // (Away from the square's sides, where the side lines meet the stroke's ends.)
          if (std::abs(u) < 0.42 && std::abs(v) < 0.42) off = std::max(off, std::abs(c.risingCut ? v - u : v + u) / std::sqrt(2.0));
          ++n;
        }
      ASSERT_GT(n, 20) << "the stroke is drawn";
      const double correlation = sxy / std::sqrt(sxx * syy);
      if (c.risingCut) {
        EXPECT_GT(correlation, 0.9) << "the stroke does not rise along the cut";
      } else {
        EXPECT_LT(correlation, -0.9) << "the stroke does not fall along the cut";
      }
      EXPECT_LT(off, 0.05) << "stroke pixels lie off the cut";
    }
}

// Input opens when the tray's pop-in has started for every group and the slot backs are built
// (0.035 s a row, 0.2 s, 0.07 s a group, 0.3 s), not later; a press then lifts a group, and every
// cell reaches its full size.
TEST(LevelWindowPlayer, InputOpensOnTheEntranceTimelineAndTheCellsEndAtFullSize) {
  PlayWorld w;
  w.PersistentBoard(1, kSixSquares);
  Gameplay* g = w.Open(1);
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(w.RunUntil([&] { return g->parentTransform->childCount() > 0; }));
  const double built = w.engine.timeSeconds();
  ASSERT_TRUE(w.RunUntil([&] { return InputController::canInput(); }, 5));
  const double opened = w.engine.timeSeconds() - built;
  const double timeline = 2 * 0.035 + 0.2 + 6 * 0.07 + 0.3;
  EXPECT_GE(opened, timeline - 0.02);
  EXPECT_LE(opened, timeline + 0.15) << "input opened " << opened - timeline << " s after the entrance's timeline";
  w.g = g;
  {
    Finger f(w.harness);
    f.Press(w.GrabPoint(0));
    f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
    EXPECT_TRUE(g->GroupPicked) << "a press as input opens lifts a group";
    f.Release();
  }
  w.Advance(1.5);
  for (const auto& cell : g->parentTransform->children()) {
    if (cell->activeSelf()) {
      EXPECT_EQ(cell->localScale(), (Vec3{1, 1, 1})) << cell->name();
    }
  }
  for (const Handle<GameObject>& group : g->groupHolderTransformList)
    EXPECT_NEAR(group->Find("Holder")->localScale().x, 0.45f, 1e-4f) << group->name();
}

// The level's last cell is hidden, so the last shown cell carries every cell's outline; a group put on
// it leaves the outline drawn: the top-left square, far from the drop, looks as before it.
TEST(LevelWindowPlayer, TheOutlineStaysDrawnWhenTheLastCellIsHiddenAndTheLastShownOneIsCovered) {
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    PlayWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
    Gameplay* g = w.OpenBoard({"02:aa 13:bb 02:cc", "02:dd 13:ee 1_:f"});
    ASSERT_NE(g, nullptr);
    ASSERT_FALSE(w.BoardCell(12)->activeSelf());
    ASSERT_NE(w.BoardCell(11)->Find("Border1"), nullptr) << "the last shown cell carries the outline";
    w.Advance(0.5);
    const RectF topLeft = w.ui.ScreenRect(*w.BoardCell(1));
    const PixelImage before = Frame(w);
    ASSERT_GT(DifferingIn(before, PixelImage(before.width, before.height), topLeft), 0) << "the square is drawn";
    w.DragGroup(5, 11, 11);
    ASSERT_TRUE(w.Cell(11)->setDone);
    w.Advance(2.0);
    const PixelImage after = Frame(w);
    EXPECT_EQ(DifferingIn(after, before, topLeft, 3), 0) << "the outline of the top-left square is gone";
    EXPECT_TRUE(w.BoardCell(11)->activeSelf());
  }
}

// A level that turns: a group dropped unplaced on the play area goes back to its tray slot when the
// screen turns, in both directions; a group placed on the board stays.
TEST(LevelWindowPlayer, ATurnOfTheScreenSendsAGroupLeftOnThePlayAreaBackToTheTray) {
  for (const bool fromLandscape : {false, true}) {
    SCOPED_TRACE(fromLandscape ? "landscape to portrait" : "portrait to landscape");
    PlayWorld w(fromLandscape ? 960 : 540, fromLandscape ? 540 : 960);
    Gameplay* g = w.OpenBoard({"02:aa 02:bb", "02:aa 02:bb"}, 90);
    ASSERT_NE(g, nullptr);
    // Group b turned back with its handle and placed; group a left unplaced over the board.
    for (int k : {1, 0}) {
      const int cell = k == 0 ? 1 : 3;
      Finger f(w.harness);
      f.Press(w.GrabPoint(k));
      f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
      w.MoveHeldCellOnto(f, cell, cell);
      f.Release();
      w.Advance(0.8);
      ASSERT_NE(w.Lying(k), nullptr) << "Group_" << k << " lies on the play area";
      if (k == 1) {
        w.TurnWithHandle(1, 175);
        w.DragGroup(1, 3, 3, true);
        ASSERT_TRUE(w.Cell(3)->setDone);
      }
    }
    ASSERT_FALSE(w.Tray(0)->Find("Holder")->activeSelf());
    w.engine.SetScreenSize(fromLandscape ? 540 : 960, fromLandscape ? 960 : 540);
    w.Advance(1.0);
    EXPECT_EQ(w.Lying(0), nullptr) << "the unplaced group still lies on the play area";
    EXPECT_TRUE(w.Tray(0)->Find("Holder")->activeSelf());
    GameObject* back = g->groupHolderBack->Find("Group_0");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->activeSelf());
    ASSERT_NE(w.Lying(1), nullptr) << "the placed group stays on the board";
    EXPECT_TRUE(w.Cell(3)->setDone);
    // It can be lifted from the tray again.
    w.DragGroup(0, 1, 1);
  }
}

// At unlocked level 7, the first drop of a level shows the reset tooltip beside the reset button of the
// orientation shown and remembers it; the next level shows it no more.
TEST(LevelWindowPlayer, TheResetTooltipShowsAfterTheFirstDropAtUnlockedLevelSeven) {
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    PlayWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
    ASSERT_TRUE(w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
    w.profile->SetLastUnlockLevel(7);
    w.store->SetInt("ComboPowerHelpDone", 1);  // the combo lesson of these levels is taken
    Gameplay* g = w.OpenBoard(kSixSquares);
    ASSERT_NE(g, nullptr);
    GameObject* tip = landscape ? g->ResetToolTip_L.Get() : g->ResetToolTip_P.Get();
    ASSERT_NE(tip, nullptr);
    w.Advance(0.5);
    const PixelImage before = Frame(w);
    EXPECT_EQ(w.store->GetInt("resetHelpDone", 0), 0) << "not at the level's start";
    w.DragGroup(0, 1, 1);
    w.Advance(0.3);
    EXPECT_EQ(w.store->GetInt("resetHelpDone", 0), 1);
    w.ui.LayoutNow();
    const RectF r = w.ui.ScreenRect(*tip);
    ASSERT_GT(r.w, 0);
    const PixelImage after = Frame(w);
    EXPECT_GT(DifferingIn(after, before, r), static_cast<int>(r.w * r.h / 4)) << "the tooltip is not drawn";
    // A control hides it (once the tooltip's hold of input is over); the next level does not show it again.
    w.Advance(2.5);
    g->ToolTipHelpDisable();
    EXPECT_FALSE(tip->activeInHierarchy());
    g->ResetCurrentLevelData();
    g->LoadNextLevel();
    ASSERT_TRUE(w.WaitReady(g));
    w.DragGroup(0, 1, 1);
    w.Advance(0.3);
    EXPECT_FALSE(tip->activeInHierarchy());
  }
}

// The mean colour of a 7x7 patch at the middle of every cell of `group`, in the drawn frame.
Rgba8 MeanOfCells(LevelWindowWorld& w, GameObject* group) {
  const PixelImage frame = Frame(w);
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (const auto& cell : group->Find("Holder")->children()) {
    const RectF r = w.ui.ScreenRect(*cell);
    const int x = static_cast<int>(r.x + r.w / 2), y = frame.height - static_cast<int>(r.y + r.h / 2);
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const Rgba8 p = frame.At(x + dx, y + dy);
        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
        ++n;
      }
  }
  auto mean = [&](int i) { return static_cast<std::uint8_t>(n ? sum[i] / n : 0); };
  return Rgba8{mean(0), mean(1), mean(2), 255};
}

// The cells of a group dropped in its place flash to white and back: at the brightest frame of the
// flash they are a neutral light grey (the cell picture's shading times white), far lighter than their
// own colour once the flash is over.
TEST(LevelWindowPlayer, APlacedGroupsCellsFlashWhite) {
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    PlayWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
    Gameplay* g = w.OpenBoard(kSixSquares);
    ASSERT_NE(g, nullptr);
    Finger f(w.harness);
    f.Press(w.GrabPoint(0));
    f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
    ASSERT_TRUE(g->GroupPicked);
    w.MoveHeldCellOnto(f, 1, 1);
    f.Release();
    w.Step();
    GameObject* placed = w.Lying(0);
    ASSERT_NE(placed, nullptr);
    auto lowest = [](Rgba8 c) { return std::min({c.r, c.g, c.b}); };
    auto spread = [](Rgba8 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    Rgba8 brightest{0, 0, 0, 255};
    for (int i = 0; i < 30; ++i) {  // a second, every other frame: the drop and its whole flash
      const Rgba8 c = MeanOfCells(w, placed);
      if (lowest(c) > lowest(brightest)) brightest = c;
      w.Step();
      w.Step();
    }
    w.Advance(0.5);
    ASSERT_TRUE(w.Cell(1)->setDone);
    const Rgba8 rest = MeanOfCells(w, placed);
    EXPECT_LE(spread(brightest), 12) << "the flash is tinted: " << int(brightest.r) << "," << int(brightest.g) << ","
                                     << int(brightest.b);
    EXPECT_GT(lowest(brightest), lowest(rest) + 80) << "the cells do not lighten";
    EXPECT_GT(spread(rest), 60) << "the cells have their own colour again";
  }
}

// In a level that turns, the theme button hides the turn handles of a group lying on the play area and
// the tooltips before it opens the theme window.
TEST(LevelWindowPlayer, TheThemeButtonLeavesTurnModeAndHidesTheTooltips) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard({"02:aa 02:bb", "02:aa 02:bb"}, 90);
  ASSERT_NE(g, nullptr);
  Finger f(w.harness);
  f.Press(w.GrabPoint(0));
  f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
  w.MoveHeldCellOnto(f, 1, 1);
  f.Release();
  w.Advance(0.8);
  GameObject* lying = w.Lying(0);
  ASSERT_NE(lying, nullptr);
  GameObject* handle = lying->Find("Rorate");
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(handle->activeInHierarchy()) << "a lying group shows its turn handle";
  GameObject* tip = g->ResetToolTip_P.Get();
  ASSERT_NE(tip, nullptr);
  tip->SetActive(true);
  g->gameObject()->GetComponent<GamePlayUI>()->OnSpotShopButtonPressed();
  EXPECT_FALSE(handle->activeSelf());
  EXPECT_FALSE(tip->activeSelf());
  w.Advance(1.0);
  EXPECT_EQ(w.Top(), "CustomizeGameplay");
}

}  // namespace
}  // namespace pel
