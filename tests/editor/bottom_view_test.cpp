// The group previews of a grouping and the tray layout panel on a 90-degree level of three groups:
// each group's preview holds its members' half-cells and the tray copies the previews; the copies
// start on the grids, the stored layout is applied 0.1 s later, a handle turns a group and the release
// snaps it, a drag moves a copy, the save writes the layout texts into the level file, and the panel's
// picture matches.
#include <gtest/gtest.h>

#include "editor/files/editor_level_file.h"
#include "editor/paint/board_click.h"
#include "editor/scene/bottom_view_setter.h"
#include "editor/scene/editor_art.h"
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
    editor->OnsetBottomViewButtonPressed();  // the previews the tray copies
    h.Step();
  }
  Vec2 CentreOf(GameObject* o) {
    ui.LayoutNow();
    return Apply(ui.LocalToScreen(*o), Vec2{0, 0});
  }
  // A point inside the triangle that a half-cell copy's picture shows.
  Vec2 PicPoint(GameObject* cell) {
    ui.LayoutNow();
    GameObject* pic = nullptr;
    for (const auto& img : cell->Find("img_Default")->children()) {
      if (img->activeSelf()) pic = img.get();
    }
    const bool first = pic->GetComponent<Image>()->hitCut == HalfSquare::UpperLeft;
    return Apply(ui.LocalToScreen(*pic), first ? Vec2{-20, 20} : Vec2{20, -20});
  }
  ::pel::test::EngineHarness h;
  UiSystem ui{h.engine()};
  LevelCreater* editor = nullptr;
  BottomViewSetter* tray = nullptr;
};

// The previews of the painted board: one per group under the editor's group holder, half the group's
// size, holding "Holder" (the group's size at half scale) with each member named by its id at its
// in-group position, showing its triangle in the group's colour; in a rotate level a hidden handle and
// the holder turning about the members' mean. Without rotation neither.
TEST(BottomView, AGroupingBuildsThePreviews) {
  for (const int mode : {90, 0}) {
    TrayScene s;
    EditorBoard& b = s.editor->board;
    b.profile.isRotateMode = mode;
    for (EditorHalf& h : b.listOfPieces) {
      if (h.piece.ColorGroup == "0") {
        h.piece.isVisible = false;
        break;
      }
    }
    s.editor->OnGroupGenerate(true);
    ASSERT_EQ(b.totalNoOfGroup, (std::vector<std::string>{"0", "5", "8"}));
    GameObject* holder = s.editor->groupHolderTransform.Get();
    ASSERT_EQ(holder->childCount(), 3u) << "the old previews go";
    // Group 0 is a 2 x 2 block of squares: 100 x (2 - 1) + 136 wide, 100 x (2 - 1) + 120 high.
    EXPECT_EQ(RectTransform::Ensure(holder->Find("Group_0/Holder"))->sizeDelta(), (Vec2{236, 220}));
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " group " + std::to_string(k));
      const std::string& key = b.totalNoOfGroup[static_cast<std::size_t>(k)];
      std::vector<const Piece*> members;
      for (const EditorHalf& h : b.listOfPieces) {
        if (h.piece.ColorGroup == key && h.piece.isVisible) members.push_back(&h.piece);
      }
      ASSERT_FALSE(members.empty());
      const Vector2 size = members.front()->groupSize;
      GameObject* preview = holder->children()[static_cast<std::size_t>(k)].get();
      EXPECT_EQ(preview->name(), "Group_" + std::to_string(k));
      EXPECT_EQ(RectTransform::Ensure(preview)->sizeDelta(), (Vec2{size.x * 0.5f, size.y * 0.5f}));
      EXPECT_EQ(preview->GetComponent<Image>()->color.a, 0.0f);
      GameObject* h = preview->firstChild();
      ASSERT_EQ(h->name(), "Holder");
      RectTransform* hrt = RectTransform::Ensure(h);
      EXPECT_EQ(hrt->sizeDelta(), (Vec2{size.x, size.y}));
      EXPECT_FLOAT_EQ(h->localScale().x, 0.5f);
      ASSERT_EQ(h->childCount(), members.size());
      float sx = 0, sy = 0;
      for (std::size_t i = 0; i < members.size(); ++i) {
        const Piece& p = *members[i];
        GameObject* cell = h->children()[i].get();
        EXPECT_EQ(cell->name(), std::to_string(p.pieceId));
        EXPECT_EQ(RectTransform::Ensure(cell)->anchoredPosition(), (Vec2{p.inGroupPosition.x, p.inGroupPosition.y}));
        EXPECT_FALSE(cell->Find("frame")->GetComponent<Image>()->enabled());
        int shown = 0;
        for (const auto& img : cell->Find("img_Default")->children()) {
          if (!img->activeSelf()) continue;
          ++shown;
          EXPECT_EQ(img->name(), p.VisibleNo);
          EXPECT_EQ(img->GetComponent<Image>()->color, GroupColor()[static_cast<std::size_t>(std::stoi(key))]);
        }
        EXPECT_EQ(shown, 1);
        sx += p.inGroupPosition.x;
        sy += p.inGroupPosition.y;
      }
      GameObject* handle = preview->Find("Rorate");
      if (mode == 0) {
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(hrt->pivot(), (Vec2{0.5f, 0.5f}));
      } else {
        ASSERT_NE(handle, nullptr);
        EXPECT_FALSE(handle->activeSelf());
        EXPECT_NE(handle->Find("Rorate"), nullptr);
        const float n = static_cast<float>(members.size());
        EXPECT_NEAR(hrt->pivot().x, sx / n / size.x + 0.5f, 1e-5f);
        EXPECT_NEAR(hrt->pivot().y, sy / n / size.y + 0.5f, 1e-5f);
      }
    }
    // With one corner half hidden, group 0's members no longer sit about their box's centre.
    if (mode != 0) EXPECT_NE(RectTransform::Ensure(holder->Find("Group_0/Holder"))->pivot(), (Vec2{0.5f, 0.5f}));
  }
}

// The tray copies what is under the group holder: a preview taken away has no copy, and each copy
// holds its preview's half-cells (names and places), scaled by the tray scale with "Holder" at 0.45.
TEST(BottomView, TheTrayCopiesThePreviews) {
  TrayScene s;
  GameObject* holder = s.editor->groupHolderTransform.Get();
  ASSERT_EQ(holder->childCount(), 3u);
  s.h.engine().Destroy(holder->Find("Group_1"));
  s.tray->Show();
  for (GameObject* tray : {s.tray->groupHolderTransform, s.tray->groupHolderTransform_L}) {
    ASSERT_EQ(tray->childCount(), 2u);
    EXPECT_EQ(tray->Find("Group_1"), nullptr);
    for (const char* name : {"Group_0", "Group_2"}) {
      GameObject* copy = tray->Find(name);
      ASSERT_NE(copy, nullptr) << name;
      GameObject* preview = holder->Find(name);
      EXPECT_FLOAT_EQ(copy->localScale().x, s.editor->board.groupHolderScale);
      GameObject* ch = copy->Find("Holder");
      EXPECT_FLOAT_EQ(ch->localScale().x, 0.45f);
      EXPECT_EQ(RectTransform::Ensure(ch)->pivot(), RectTransform::Ensure(preview->Find("Holder"))->pivot());
      ASSERT_EQ(ch->childCount(), preview->Find("Holder")->childCount());
      for (std::size_t i = 0; i < ch->childCount(); ++i) {
        GameObject* a = ch->children()[i].get();
        GameObject* b = preview->Find("Holder")->children()[i].get();
        EXPECT_EQ(a->name(), b->name());
        EXPECT_EQ(RectTransform::Ensure(a)->anchoredPosition(), RectTransform::Ensure(b)->anchoredPosition());
      }
    }
  }
}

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
