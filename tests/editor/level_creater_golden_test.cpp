// The editor's board in a scene: presses reach the half-cell under the pointer (each half takes its own
// triangle of the square), paint through the model, and the board drawn after a few stamps matches the
// committed picture (landscape 960 x 540).
#include <gtest/gtest.h>

#include "editor/scene/level_creater.h"
#include "editor_test_grid.h"
#include "platform/render/rasterizer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_math.h"
#include "platform/ui/ui_system.h"
#include "support/golden.h"
#include "support/ui_harness.h"

namespace pel::editor {
namespace {

struct EditorScene {
  EditorScene() {
    h.engine().SetScreenSize(960, 540);
    GameObject* canvas = h.engine().CreateObject("EditorCanvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1136, 640};
    scaler->matchWidthOrHeight = 1;
    HitTester::AddTo(canvas);
    GameObject* bg = h.engine().CreateObject("Background", canvas);
    RectTransform* brt = RectTransform::Ensure(bg);
    brt->SetAnchorMin({0, 0});
    brt->SetAnchorMax({1, 1});
    brt->SetSizeDelta({0, 0});
    bg->AddComponent<Image>()->color = Color{0.16f, 0.18f, 0.24f, 1.0f};
    editor = BuildLevelCreaterBoard(canvas);
    h.Step();
  }
  // The screen point of a half-cell's own triangle (the upper-left or lower-right of its square).
  Vec2 PointOf(int pieceId) {
    ui.LayoutNow();
    GameObject* half = editor->gameObject()->Find(std::to_string(pieceId));
    const bool first = (pieceId - 1) % editor->board.profile.column % 2 == 0;
    return Apply(ui.LocalToScreen(*half), first ? Vec2{-22, 22} : Vec2{22, -22});
  }
  void Click(int pieceId) {
    ::pel::test::TapAt(h, PointOf(pieceId));
    h.Step();
  }
  ::pel::test::EngineHarness h;
  UiSystem ui{h.engine()};
  LevelCreater* editor = nullptr;
};

TEST(LevelCreaterScene, PressesPaintTheHalfUnderThePointer) {
  EditorScene s;
  EditorBoard& b = s.editor->board;
  b.profile.row = 3;
  b.profile.column = 6;
  ASSERT_TRUE(OnGeneratrBoard(b));
  s.editor->RebuildBoard();
  ToggleTool(b, Tool::Square, true);
  b.profile.Square = 1;
  std::vector<ClickOutcome> seen;
  s.editor->onClick = [&](ClickOutcome o) { seen.push_back(o); };
  // Second half of the middle square (id 10): the probe is id 9 (its first half, listed): paints it.
  s.Click(10);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(test::Grid(b)[1], ".. 02 ..");
  // Its first half (id 9): the probe is id 8 (the last half of the square before), also listed: paints
  // the pair straddling squares 0 and 1.
  s.Click(9);
  EXPECT_EQ(test::Grid(b)[1], ".2 02 ..");
  // What the objects show follows the model.
  GameObject* shown = s.editor->gameObject()->Find("10/img_Default/2");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FALSE(s.editor->gameObject()->Find("10/img_Default/3")->activeSelf());
}

TEST(LevelCreaterScene, APaintedBoardMatchesItsPicture) {
  EditorScene s;
  EditorBoard& b = s.editor->board;
  b.profile.row = 6;
  b.profile.column = 16;
  ASSERT_TRUE(OnGeneratrBoard(b));
  s.editor->RebuildBoard();
  auto second = [&](int r, int k) { return r * b.profile.column + 2 * k + 2; };  // the id
  ToggleTool(b, Tool::Square, true);
  b.profile.Square = 2;
  SelectColor(b, "0");
  s.Click(second(0, 0));
  ToggleTool(b, Tool::TriangleUP, true);
  SelectColor(b, "6");
  s.Click(second(0, 4));
  ToggleTool(b, Tool::SquareCircle, true);
  b.profile.Square = 3;
  SelectColor(b, "3");
  s.Click(second(3, 0));
  ToggleTool(b, Tool::Shape1, true);
  b.profile.Square = 1;
  SelectColor(b, "9");
  s.Click(second(4, 3));
  ToggleTool(b, Tool::Square, true);
  SelectColor(b, "20");
  s.Click(second(2, 7));
  ToggleTool(b, Tool::Square, false);
  s.Click(second(0, 0));  // no tool: the diagonal of the top-left square flips
  s.ui.LayoutNow();
  s.ui.DrawNow();
  ::pel::test::ExpectGolden(RasterizeToImage(s.ui.drawList(), s.ui.textures()), "editor_painted_board_landscape");
}

}  // namespace
}  // namespace pel::editor
