// The per-element layout components: each applies its portrait or landscape values when enabled and on
// every orientation change, with the thresholds and formulas of its own rule.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "shell/layout/custom_anchor_setter.h"
#include "shell/layout/custom_grid_setter.h"
#include "shell/layout/custom_transfrom_setter.h"
#include "shell/layout/game_object_active.h"
#include "shell/layout/icon_size_handler.h"
#include "shell/layout/ipad_mini_scale.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/orientation/screen_manager.h"
#include "shell/layout/ui_background_new.h"
#include "shell/layout/ui_pivot_handler.h"
#include "shell/layout/ui_popup.h"
#include "shell/layout/ui_popup_scale_proportion.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

// Checks the layout components on an engine and a canvas of 640 x 1136 units, without scenes or a
// window stack. A test builds an inactive element, sets the component's fields, activates it to
// get the values for the current orientation, then calls Turn to get those for another. Turn
// changes the detector and raises the static orientation event but leaves the screen size as it
// is, so a test sets the size itself where a rule depends on it. Hooks and detector state are
// static and are reset after each test.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_ = std::make_unique<UiSystem>(*engine_);
    detector_ = engine_->CreateObject("OrientationDetector")->AddComponent<OrientationDetector>();
    canvas_ = engine_->CreateObject("Canvas");
    RectTransform::Ensure(canvas_)->SetSizeDelta({640, 1136});
    canvas_->AddComponent<Canvas>();
  }
  void TearDown() override {
    // The UI system was built on the engine, so it is destroyed before the harness that owns that
    // engine. The static state is cleared last, when no component is left to use it.
    ui_.reset();
    harness_.reset();
    OrientationDetector::ResetStaticsForTests();
    CustomAnchorSetter::ProfileGameMode = nullptr;
    ScreenManager::ResetForTests();
  }
  void Screen(int w, int h) {
    engine_->SetScreenSize(w, h);
    Turn(OrientationDetector::LayoutOrientation(w, h));
  }
  void Turn(ScreenOrientation o) {
    // The field is set before the event is raised, so a listener that reads the detector sees the
    // same orientation as one that uses the event's argument.
    detector_->currentOrientation = o;
    OrientationDetector::OnOrientationChanged.Raise(o);
  }
  // A new inactive element; activate it after setting its fields (the template's values).
  GameObject* Element(const char* name) {
    GameObject* o = canvas_->CreateChild(name);
    RectTransform::Ensure(o);
    o->SetActive(false);
    return o;
  }
  void Frames(int n) { harness_->Steps(n); }

  std::unique_ptr<test::EngineHarness> harness_ = std::make_unique<test::EngineHarness>();
  // Members are initialised in the order they are declared, so harness_ must stay above this
  // pointer, which is taken from it.
  Engine* engine_ = &harness_->engine();
  std::unique_ptr<UiSystem> ui_;
  OrientationDetector* detector_ = nullptr;
  GameObject* canvas_ = nullptr;
};

TEST_F(LayoutTest, TabletLandscapeUsesItsOwnScale) {
  // 2048 x 1536 has a ratio of 1.33 and gets the tablet scale; 1920 x 1080 has 1.78 and gets the
  // ordinary landscape scale.
  for (auto [w, h, expected] : {std::tuple{2048, 1536, 0.5f}, std::tuple{1920, 1080, 0.8f}}) {
    engine_->SetScreenSize(w, h);
    // Set directly, without the event, so that the landscape scale checked below comes from
    // activating the element.
    detector_->currentOrientation = ScreenOrientation::LandscapeLeft;
    GameObject* o = Element("Icon");
    auto* s = o->AddComponent<iPadMiniScale>();
    s->doUpdateScale = true;
    s->LandscapeScale = {0.8f, 0.8f, 1};
    s->LandscapeScale_iPadMini = {0.5f, 0.5f, 1};
    o->SetActive(true);
    EXPECT_FLOAT_EQ(o->localScale().x, expected) << w << "x" << h;
    Turn(ScreenOrientation::Portrait);
    EXPECT_FLOAT_EQ(o->localScale().x, 1.0f);
  }
}

TEST_F(LayoutTest, PopupStretchFollowsScaleAndScreen) {
  engine_->SetScreenSize(1080, 1920);
  GameObject* o = Element("Popup");
  auto* p = o->AddComponent<UIPopup>();
  p->doUpdateScale = true;
  p->doEnableStretch = true;
  p->PortraitScale = {0.8f, 0.9f, 1};
  o->SetActive(true);
  RectTransform* r = RectTransform::Of(o);
  // The offsets mirror each other, max positive and min negative by the same amount, so the popup
  // grows equally on opposite sides and stays centred.
  EXPECT_NEAR(r->offsetMax().x, 1728, 0.01);
  EXPECT_NEAR(r->offsetMax().y, 864, 0.01);
  EXPECT_NEAR(r->offsetMin().x, -1728, 0.01);
  EXPECT_NEAR(r->offsetMin().y, -864, 0.01);
  Turn(ScreenOrientation::LandscapeLeft);  // scale (1, 1, 1): no stretch
  EXPECT_EQ(r->offsetMax(), (Vec2{0, 0}));
  EXPECT_EQ(r->offsetMin(), (Vec2{0, 0}));
}

TEST_F(LayoutTest, IconScaleOnNarrowScreens) {
  // ScaleFor returns an empty optional when the icon keeps its size, so the test must stop here
  // before it reads the value.
  ASSERT_TRUE(IconSizeHandler::ScaleFor(1080.0f / 1920.0f).has_value());
  EXPECT_FLOAT_EQ(*IconSizeHandler::ScaleFor(1080.0f / 1920.0f), 0.85f);  // 0.318 is below 0.8
  EXPECT_NEAR(*IconSizeHandler::ScaleFor(1.39f), 0.85f, 1e-6);  // 0.785: every ratio below 1.4 ends at 0.85
  // The limit is exclusive: 1.39 is still scaled, 1.4 is not.
  EXPECT_FALSE(IconSizeHandler::ScaleFor(1.4f).has_value());
  EXPECT_FALSE(IconSizeHandler::ScaleFor(1920.0f / 1080.0f).has_value());
  engine_->SetScreenSize(1080, 1920);
  GameObject* o = Element("Icon");
  o->AddComponent<IconSizeHandler>();
  int relayouts = 0;
  // Counts the relayout requests; the delayed scaling must send exactly one.
  IconSizeHandler::AdjestPaggingLandScapeOriChg = [&relayouts] { ++relayouts; };
  o->SetActive(true);
  // The delay of 0.2 s is 12 frames at 60 fps. After 11 frames (0.183 s) the scale is untouched,
  // and after 13 (0.217 s) it has been applied.
  Frames(11);
  EXPECT_FLOAT_EQ(o->localScale().x, 1.0f);  // 0.2 s not over yet
  Frames(2);
  EXPECT_FLOAT_EQ(o->localScale().x, 0.85f);
  EXPECT_EQ(relayouts, 1);
  // The static hook refers to a counter local to this test and must be cleared before that counter
  // goes out of scope.
  IconSizeHandler::AdjestPaggingLandScapeOriChg = nullptr;
}

TEST_F(LayoutTest, BackgroundBandInLandscape) {
  engine_->SetScreenSize(2400, 1080);
  detector_->currentOrientation = ScreenOrientation::LandscapeLeft;
  GameObject* o = Element("BG");
  o->AddComponent<UIBackground_New>();
  o->SetActive(true);
  RectTransform* r = RectTransform::Of(o);
  // The x size of 0 is relative to the anchors, so the width comes from the parent, while the
  // height is a fixed 2275 units.
  EXPECT_EQ(r->sizeDelta(), (Vec2{0, 2275}));
  EXPECT_EQ(r->anchoredPosition(), (Vec2{0, -180}));
  EXPECT_EQ(r->anchorMax(), (Vec2{1, 0}));
  Turn(ScreenOrientation::Portrait);
  // In portrait the background becomes a square whose side equals the longer side of the canvas,
  // 1136.
  EXPECT_EQ(r->sizeDelta(), (Vec2{1136, 1136}));
}

TEST_F(LayoutTest, DailyChallengeStatusContainerPosition) {
  // The mode is supplied before activation, because the element takes its first position when it
  // is enabled.
  CustomAnchorSetter::ProfileGameMode = [] { return GameModes::DailyChallangeMode; };
  GameObject* o = Element("StatusContainer");
  auto* a = o->AddComponent<CustomAnchorSetter>();
  a->doUpdatePosition = true;
  // These two positions are for the other modes. In the daily challenge fixed ones replace them,
  // 735 in portrait and -130 in landscape.
  a->Position_P = {5, 5};
  a->Position_L = {7, 7};
  o->SetActive(true);
  EXPECT_EQ(RectTransform::Of(o)->anchoredPosition(), (Vec2{0, 735}));
  Turn(ScreenOrientation::LandscapeRight);  // left or right both count as landscape here
  EXPECT_EQ(RectTransform::Of(o)->anchoredPosition(), (Vec2{0, -130}));
  // The mode is asked for again at each orientation change, so the same element returns to its own
  // Position_P without being rebuilt.
  CustomAnchorSetter::ProfileGameMode = [] { return GameModes::ClassicMode; };
  Turn(ScreenOrientation::Portrait);
  EXPECT_EQ(RectTransform::Of(o)->anchoredPosition(), (Vec2{5, 5}));
}

TEST_F(LayoutTest, PivotPresetsAndStrictOrientations) {
  GameObject* o = Element("Pivot");
  auto* p = o->AddComponent<UIPivotHandler>();
  p->portraitPivot = AnchorPreset::TopStretch;
  p->landscapePivot = AnchorPreset::BottomRight;
  o->SetActive(true);
  RectTransform* r = RectTransform::Of(o);
  // TopStretch spans the parent's width along its top edge: the anchors run from (0, 1) to (1, 1)
  // and the pivot sits at the middle of the top.
  EXPECT_EQ(r->anchorMin(), (Vec2{0, 1}));
  EXPECT_EQ(r->anchorMax(), (Vec2{1, 1}));
  EXPECT_EQ(r->pivot(), (Vec2{0.5f, 1}));
  Turn(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(r->pivot(), (Vec2{1, 0}));
  Turn(ScreenOrientation::LandscapeRight);  // strict components apply nothing for it
  // The pivot from LandscapeLeft is still in place; falling back to the portrait preset would have
  // given (0.5, 1).
  EXPECT_EQ(r->pivot(), (Vec2{1, 0}));
}

TEST_F(LayoutTest, ProportionalScaleAndBottomContainer) {
  GameObject* o = Element("BottomContainer");
  // The scale must be set before activation, since the component takes it as the base for its
  // multiplier: 0.5 x 2 = 1.0 in landscape.
  o->SetLocalScale({0.5f, 0.5f, 1});
  GameObject* row = o->CreateChild("HorizontalContainer");
  auto* prop = o->AddComponent<UIPopUpScale_Proportion>();
  prop->doUpdateScale = true;
  prop->LandscapeMultiplier = 2;
  o->AddComponent<CustomTransfromSetter>();
  o->SetActive(true);
  Turn(ScreenOrientation::LandscapeLeft);
  EXPECT_FLOAT_EQ(o->localScale().x, 1.0f);  // the template's 0.5 times the multiplier
  EXPECT_FALSE(row->activeSelf());
  Turn(ScreenOrientation::Portrait);
  // Back to 0.5, so the result is worked out from the remembered base and not from the current
  // scale; repeated turns do not add up.
  EXPECT_FLOAT_EQ(o->localScale().x, 0.5f);
  EXPECT_TRUE(row->activeSelf());
}

TEST_F(LayoutTest, GridAppliesThenFreezesAfterHalfASecond) {
  GameObject* o = Element("Grid");
  GridLayoutGroup* grid = o->AddComponent<GridLayoutGroup>();
  auto* g = o->AddComponent<CustomGridSetter>();
  g->doUpdateCellSize = true;
  g->cellSize_P = {100, 50};
  g->cellSize_L = {200, 80};
  g->spacing_L = {4, 4};
  o->SetActive(true);
  EXPECT_EQ(grid->cellSize, (Vec2{100, 50}));
  Turn(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(grid->cellSize, (Vec2{200, 80}));
  EXPECT_EQ(grid->spacing, (Vec2{4, 4}));
  EXPECT_TRUE(grid->enabled());
  // 31 frames are 0.517 s, just past the half second after which the layout group is switched off.
  // Until then it must stay enabled to arrange the cells with the new sizes.
  Frames(31);
  EXPECT_FALSE(grid->enabled());
}

TEST_F(LayoutTest, ElementOfAnotherWindowHidesItself) {
  GameObject* window = engine_->CreateObject("Gameplay");
  GameObject* o = Element("Hint");
  o->AddComponent<GameObjectActive>()->screen = window;
  o->SetActive(true);  // no window stack: the top window is not "Gameplay"
  // The element switches itself off during activation, so SetActive(true) returns with it already
  // inactive and no frame has to pass.
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(LayoutTest, SafeAreaViewportWithANotch) {
  engine_->SetScreenSize(1080, 2340);
  // The safe area leaves 100 pixels free at each end of the 2340 high screen: 100 + 2140 + 100.
  ui_->SetSafeArea(RectF{0, 100, 1080, 2140});
  const RectF r = ScreenManager::GetSafeAreaCameraRect();
  EXPECT_TRUE(ScreenManager::isDeviceWithNotch);
  EXPECT_FLOAT_EQ(r.x, 0);
  EXPECT_FLOAT_EQ(r.w, 1);
  EXPECT_FLOAT_EQ(r.y, 0);  // not upside down: the viewport starts at the bottom
  EXPECT_NEAR(r.h, 2140.0f / 2340.0f, 1e-6);
  detector_->currentOrientationDevice = DeviceOrientation::PortraitUpsideDown;
  // Upside down, the viewport starts above the lower margin, at 100 / 2340, about 0.043 of the
  // height. The rectangle is worked out again on each call, so changing the detector's field is
  // enough.
  EXPECT_NEAR(ScreenManager::GetSafeAreaCameraRect().y, 100.0f / 2340.0f, 1e-6);
  // With true the height is that of the safe area in pixels, with false that of the whole screen.
  EXPECT_EQ(ScreenManager::GetScreenHeight(true), 2140);
  EXPECT_EQ(ScreenManager::GetScreenHeight(false), 2340);
}

}  // namespace
}  // namespace pel
