// The tray layout panel on a 90-degree level of three groups: the copies start on the grids, the
// stored layout is applied 0.1 s later, a handle turns a group and the release snaps it, a drag moves
// a copy, the save writes the layout texts into the level file, and the panel's picture matches.
#include <gtest/gtest.h>

#include "editor/files/editor_level_file.h"
#include "editor/paint/board_click.h"
#include "editor/scene/bottom_view_setter.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/files.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_math.h"
#include "platform/ui/ui_system.h"
#include "support/golden.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"

namespace pel::editor {
namespace {

struct TrayScene {
  TrayScene() {
    h.engine().SetScreenSize(960, 540);
    GameObject* canvas = h.engine().CreateObject("EditorCanvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1136, 640};
    scaler->matchWidthOrHeight = 1;
    HitTester::AddTo(canvas);
    editor = BuildLevelCreaterBoard(canvas);
    EditorBoard& b = editor->board;
    b.profile.row = 4;
    b.profile.column = 12;
    EXPECT_TRUE(OnGeneratrBoard(b));
    ToggleRotate(b, true, true);
    ToggleTool(b, Tool::Square, true);
    b.profile.Square = 2;
    SelectColor(b, "0");
    ClickAt(b, 1);  // a 2 x 2 block
    ToggleTool(b, Tool::Shape5, true);
    b.profile.Square = 1;
    SelectColor(b, "5");
    ClickAt(b, 5);  // a slanted pair of rows
    ToggleTool(b, Tool::TriangleUP, true);
    SelectColor(b, "8");
    ClickAt(b, 2 * 12 + 1);  // two halves across squares 0 and 1 of row 2
    editor->Refresh();
    tray = BuildBottomView(canvas, editor);
    h.Step();
  }
  Vec2 CentreOf(GameObject* o) {
    ui.LayoutNow();
    return Apply(ui.LocalToScreen(*o), Vec2{0, 0});
  }
  // A point inside the triangle that a half-cell copy's picture shows.
  Vec2 PicPoint(GameObject* cell) {
    ui.LayoutNow();
    GameObject* pic = cell->Find("pic");
    const bool first = pic->GetComponent<Image>()->hitCut == HalfSquare::UpperLeft;
    return Apply(ui.LocalToScreen(*pic), first ? Vec2{-20, 20} : Vec2{20, -20});
  }
  ::pel::test::EngineHarness h;
  UiSystem ui{h.engine()};
  LevelCreater* editor = nullptr;
  BottomViewSetter* tray = nullptr;
};

TEST(BottomView, CopiesLayoutTurnsSnapsAndSaves) {
  TrayScene s;
  EditorBoard& b = s.editor->board;
  b.GroupRotate_P = "Group_1:90;Group_0:0;Group_2:180";
  b.GroupRotate_L = "Group_0:270;Group_1:0;Group_2:0";
  s.tray->Show();
  ASSERT_EQ(b.totalNoOfGroup, (std::vector<std::string>{"0", "5", "8"}));
  EXPECT_EQ(s.tray->groupHolderTransform->childCount(), 3u);
  EXPECT_EQ(s.tray->groupHolderTransform_L->childCount(), 3u);
  s.h.Advance(0.2);  // the grids freeze and the stored turns are applied
  GameObject* g1 = s.tray->groupHolderTransform->Find("Group_1");
  ASSERT_NE(g1, nullptr);
  EXPECT_FLOAT_EQ(g1->Find("Holder")->localRotationZ(), 90);
  EXPECT_FLOAT_EQ(s.tray->groupHolderTransform_L->Find("Group_0/Holder")->localRotationZ(), 270);

  // A press on a copy shows its handle after the release; a press on the background hides it.
  GameObject* cell = g1->Find("Holder")->firstChild();
  ASSERT_NE(cell, nullptr);
  ::pel::test::TapAt(s.h, s.PicPoint(cell));
  s.h.Step();
  GameObject* handle = g1->Find("Rorate");
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(handle->activeSelf());
  ::pel::test::TapAt(s.h, {20, 20});
  s.h.Step();
  EXPECT_FALSE(handle->activeSelf());

  // Turning by the handle: from 90 the pointer goes a little more than an eighth round; the release
  // snaps to the nearest quarter.
  ::pel::test::TapAt(s.h, s.PicPoint(cell));
  s.h.Step();
  ASSERT_TRUE(handle->activeSelf());
  const Vec2 centre = s.CentreOf(g1->Find("Holder"));
  const Vec2 knob = s.CentreOf(handle->Find("Rorate"));
  ::pel::test::Finger f(s.h);
  f.Press(knob);
  const Vec2 arm = knob - centre;
  const float r = std::sqrt(arm.x * arm.x + arm.y * arm.y);
  const float a0 = std::atan2(arm.y, arm.x);
  for (int step = 1; step <= 10; ++step) {
    const float a = a0 + 0.8f * step / 10.0f;  // about 46 degrees in all
    f.MoveTo(centre + Vec2{r * std::cos(a), r * std::sin(a)}, 1.0 / 60);
  }
  const float turned = g1->Find("Holder")->localRotationZ();
  EXPECT_NEAR(turned, 90 + 45.8f, 2.0f);
  f.Release();
  s.h.Step();
  EXPECT_FLOAT_EQ(g1->Find("Holder")->localRotationZ(), 180);

  // A drag moves a copy by the pointer's move.
  GameObject* g0 = s.tray->groupHolderTransform->Find("Group_0");
  const Vec2 before = RectTransform::Ensure(g0)->anchoredPosition();
  const Vec2 grab = s.PicPoint(g0->Find("Holder")->firstChild());
  ::pel::test::DragFrom(s.h, grab, grab + Vec2{60, 0}, 0.2);
  s.h.Step();
  const Vec2 after = RectTransform::Ensure(g0)->anchoredPosition();
  EXPECT_GT(after.x - before.x, 50.0f);
  EXPECT_NEAR(after.y, before.y, 1.0f);

  // The save: texts in the editor and in the level file, which still passes the level check.
  ::pel::test::TempFolder dir;
  b.levelType = LevelType::ExpertMode;
  ASSERT_TRUE(OnSaveButtonPressed(b, "3", dir.path()).written) << b.message;
  s.tray->levelFile = dir.path() + "/RotateLevels/3.xml";
  {  // the scale slider
    s.tray->MainVolumeControl(0.5f);
    EXPECT_FLOAT_EQ(g0->localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(s.tray->groupHolderTransform_L->Find("Group_2")->localScale().x, 0.5f);
  }
  ASSERT_TRUE(s.tray->OnSaveGroupPositionButtonPressed()) << b.message;
  EXPECT_NE(b.GroupRotate_P.find("Group_1:180"), std::string::npos) << b.GroupRotate_P;
  EXPECT_NE(b.GroupPos_P.find("Group_0:"), std::string::npos);
  const std::string text = *Files::ReadText(s.tray->levelFile);
  EXPECT_NE(text.find("<GroupScale>0.5</GroupScale>"), std::string::npos);
  EXPECT_NE(text.find("<GroupRotate_P>" + b.GroupRotate_P + "</GroupRotate_P>"), std::string::npos);
}

TEST(BottomView, ARotateLevelsTrayPanelMatchesItsPicture) {
  TrayScene s;
  EditorBoard& b = s.editor->board;
  // The copies keep the grids' places; the stored turns are applied.
  b.GroupRotate_P = "Group_0:0;Group_1:90;Group_2:180";
  b.GroupRotate_L = "Group_0:270;Group_1:0;Group_2:90";
  s.tray->Show();
  s.h.Advance(0.2);
  // The handle of one copy is shown, as after a press on it.
  s.tray->groupHolderTransform->Find("Group_1/Rorate")->SetActive(true);
  s.ui.LayoutNow();
  s.ui.DrawNow();
  ::pel::test::ExpectGolden(RasterizeToImage(s.ui.drawList(), s.ui.textures()), "editor_rotate_tray_panel_landscape");
}

}  // namespace
}  // namespace pel::editor
