// The orientation detector on the fake clock: a window resize turns the layout orientation (after the
// 0.2 s detection delay) and with it the canvas scaling and the layout components; pause and focus loss
// hold the time scale at 0 when the remote value asks for it; rotation locks and the consent rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "shell/audio/audio_manager.h"
#include "shell/layout/custom_anchor_setter.h"
#include "shell/layout/game_object_active_pl.h"
#include "shell/locale/locale_manager.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/orientation/screen_test.h"
#include "shell/windows/stack_manager.h"
#include "shell/boot/start_scenes.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/ui_popup_size.h"
#include "state/config/remote_config.h"
#include "state/session/session_manager.h"
#include "state/profile/user_profile.h"
#include "main_scene_test.h"

namespace pel {
namespace {

// Runs the main scene on the fake clock, feeds it window and application events, and checks what
// the detector passes on to the canvas, the layout components, the time scale and the session
// manager. The fixture tests start with StartGameIn, then push events through Frames and run
// enough further frames for a delayed detection to happen. Several tests replace static hooks such
// as DeviceOrientationSource or AbTimeScale after the start, which is why tear-down goes through
// the detector's static reset. The last test needs no scene and calls the detector's static size
// functions directly.
class OrientationTest : public test::MainSceneTest {
 protected:
  void SetUp() override {
    SetUpMainScene("pel-orient-");
    // Subscribed before any scene loads, so an announcement made during start-up would land in the
    // list too. Tests that expect exactly one entry therefore also show that starting announces
    // nothing.
    sub_ = OrientationDetector::OnOrientationChanged.Subscribe([this](ScreenOrientation o) { announced_.push_back(o); });
  }
  void TearDown() override { TearDownMainScene(); }
  // TearDownMainScene does not reset ScreenTest itself, so its static instance is cleared through
  // this hook, while the store is still open.
  void ResetMoreStatics() override { ScreenTest::Instance.Reset(); }
  // The detector in its mode, then the main scene with the menus.
  OrientationDetector* StartGameIn(GameOrientation mode) {
    // The builder runs when the scene loads, so it holds its own copy of the mode. The detector is
    // activated before BuildMainScene, so the rest of the scene is built with the detector already
    // in its mode.
    engine_->RegisterScene("MainScene", [mode](Engine& e, Scene& s) {
      GameObject* d = e.CreateObject("OrientationDetector");
      d->SetActive(false);  // the mode is scene data: set before the detector wakes
      d->AddComponent<OrientationDetector>()->_gameOrientation = mode;
      d->SetActive(true);
      BuildMainScene(e, s, [](Engine& en) { BuildMainMenuScene(en); });
    });
    engine_->LoadScene("MainScene");
    Frames(2);
    return OrientationDetector::instance.Get();
  }
  // Looks the canvas up by name on each call, so it works only after StartGameIn has loaded the
  // scene.
  CanvasScaler* StackScaler() { return engine_->FindObject("UICanvas")->GetComponent<CanvasScaler>(); }

  std::vector<ScreenOrientation> announced_;
  SubscriptionId sub_ = 0;
};

TEST_F(OrientationTest, ResizingTurnsLayoutCanvasAndLayoutComponents) {
  OrientationDetector* d = StartGameIn(GameOrientation::AutoRotation);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->currentOrientation, ScreenOrientation::Portrait);
  EXPECT_EQ(StackScaler()->referenceResolution, (Vec2{640, 1136}));
  // A match of 1 scales by height and 0 by width, so portrait 16:9 is matched by height.
  EXPECT_FLOAT_EQ(StackScaler()->matchWidthOrHeight, 1.0f);

  // An element of a window with portrait and landscape values.
  GameObject* canvas = engine_->FindObject("UICanvas");
  GameObject* panel = canvas->CreateChild("Panel");
  RectTransform::Ensure(panel);
  GameObject* portraitOnly = panel->CreateChild("P");
  GameObject* landscapeOnly = panel->CreateChild("L");
  // The panel stays inactive while its components get their values. They wake with complete data
  // at SetActive(true) and would otherwise start from their defaults.
  panel->SetActive(false);
  auto* anchors = panel->AddComponent<CustomAnchorSetter>();
  anchors->doUpdatePosition = true;
  // Each portrait value below differs from its landscape partner, so a component that misses a
  // turn fails the later expectations.
  anchors->Anchor_min_P = {0, 1};
  anchors->Anchor_max_P = {1, 1};
  anchors->Position_P = {0, -100};
  anchors->Anchor_min_L = {0, 0};
  anchors->Anchor_max_L = {0, 1};
  anchors->Position_L = {200, 0};
  auto* size = panel->AddComponent<UIPopup_Size>();
  size->PortraitSize = {600, 200};
  size->LandscapeSize = {300, 500};
  auto* pl = panel->AddComponent<GameObjectActivePL>();
  pl->ActiveP = portraitOnly;
  pl->ActiveL = landscapeOnly;
  panel->SetActive(true);
  RectTransform* rt = RectTransform::Of(panel);
  // The portrait values are in place as soon as the panel is activated, without waiting for a
  // resize.
  EXPECT_EQ(rt->anchorMin(), (Vec2{0, 1}));
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{0, -100}));
  EXPECT_EQ(rt->sizeDelta(), (Vec2{600, 200}));
  EXPECT_TRUE(portraitOnly->activeSelf());
  EXPECT_FALSE(landscapeOnly->activeSelf());

  Frames(1, {InputEvent::Resized(960, 540)});
  Frames(10);  // within the 0.2 s detection delay
  EXPECT_EQ(d->currentOrientation, ScreenOrientation::Portrait);
  // Eleven frames after the resize the layout still holds, and sixteen frames after it the turn is
  // done, so the delay ends between the two.
  Frames(5);
  EXPECT_EQ(d->currentOrientation, ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(announced_, std::vector<ScreenOrientation>{ScreenOrientation::LandscapeLeft});
  // Auto-rotation in landscape: the match follows the aspect (16:9 gives 0.7), the reference stays.
  EXPECT_FLOAT_EQ(StackScaler()->matchWidthOrHeight, 0.7f);
  EXPECT_EQ(StackScaler()->referenceResolution, (Vec2{640, 1136}));
  EXPECT_EQ(rt->anchorMin(), (Vec2{0, 0}));
  EXPECT_EQ(rt->anchorMax(), (Vec2{0, 1}));
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{200, 0}));
  EXPECT_EQ(rt->sizeDelta(), (Vec2{300, 500}));
  EXPECT_FALSE(portraitOnly->activeSelf());
  EXPECT_TRUE(landscapeOnly->activeSelf());

  // Turning back shows that the components follow repeated changes and that the portrait values
  // were not overwritten by the landscape ones.
  Frames(1, {InputEvent::Resized(540, 960)});
  Frames(15);
  EXPECT_EQ(d->currentOrientation, ScreenOrientation::Portrait);
  EXPECT_EQ(StackScaler()->referenceResolution, (Vec2{640, 1136}));
  EXPECT_FLOAT_EQ(StackScaler()->matchWidthOrHeight, 1.0f);
  EXPECT_EQ(rt->sizeDelta(), (Vec2{600, 200}));
  EXPECT_TRUE(portraitOnly->activeSelf());
}

// On the desktop every settled size is a device of its own: the aspect flags and the canvas match are what a
// start at that size gives, also when the orientation stays the same and when a flag has to go again.
TEST_F(OrientationTest, EverySettledSizeRetakesTheAspectFlagsAndTheMatch) {
  OrientationDetector* d = StartGameIn(GameOrientation::AutoRotation);
  ASSERT_NE(d, nullptr);
  struct Case {
    int w, h;
    bool extraTall, longDevice, extraLong;
    float match;
  };
  // The rows build on each other, so their order matters. 540x960 has to clear the three flags set
  // by 450x1200, and 1080x2160 to 1080x2400 changes only extraLong, with no turn at all. The ratio
  // is the long side over the short one: 2.0 sets extraTall and longDevice, 2.22 sets extraLong as
  // well, in portrait and landscape alike. The landscape match does not rise steadily with the
  // ratio: 1.33 gives 0.79, 1.78 gives 0.7 and 2.22 gives 0.77.
  const Case cases[] = {
      {450, 1200, true, true, true, 0.0f},     // portrait 2.67: matched by width
      {540, 960, false, false, false, 1.0f},   // back to 16:9: every flag goes again
      {1080, 2160, true, true, false, 0.0f},   // 2.0
      {1080, 2400, true, true, true, 0.0f},    // 2.22
      {960, 540, false, false, false, 0.7f},   // landscape 16:9
      {2400, 1080, true, true, true, 0.77f},   // landscape extra tall
      {1024, 768, false, false, false, 0.79f}, // landscape 4:3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Frames(1, {InputEvent::Resized(c.w, c.h)});
    // Outlasts the detection delay, so the next row starts from a settled state.
    Frames(15);
    EXPECT_EQ(d->isExtraTallResolutionDetected, c.extraTall);
    EXPECT_EQ(d->isShowBannerLongDevice, c.longDevice);
    EXPECT_EQ(d->isShowBannerExtraLongDevice, c.extraLong);
    EXPECT_FLOAT_EQ(StackScaler()->matchWidthOrHeight, c.match);
  }
}

TEST_F(OrientationTest, LandscapeModeUsesTheLandscapeReferenceResolution) {
  StartGameIn(GameOrientation::Landscape);
  Frames(1, {InputEvent::Resized(960, 540)});
  Frames(15);
  // The sides of the reference are swapped and the match is 1, whereas auto-rotation at the same
  // 960x540 keeps 640x1136 and uses 0.7.
  EXPECT_EQ(StackScaler()->referenceResolution, (Vec2{1136, 640}));
  EXPECT_FLOAT_EQ(StackScaler()->matchWidthOrHeight, 1.0f);
}

TEST_F(OrientationTest, SeveralResizesWithinTheDelayCauseOneDetection) {
  OrientationDetector* d = StartGameIn(GameOrientation::AutoRotation);
  int checks = 0;
  // The detector asks this source during a detection, so counting the calls counts the detections.
  // It is installed after the start so that start-up does not add to the count.
  OrientationDetector::DeviceOrientationSource = [&checks] {
    ++checks;
    return DeviceOrientation::LandscapeLeft;
  };
  Frames(1, {InputEvent::Resized(960, 540)});
  // The second and third resizes come one and four frames after the first, while its delay is
  // still running. The last wait is long enough for extra detections to show up in the count.
  Frames(3, {InputEvent::Resized(1000, 560)});
  Frames(3, {InputEvent::Resized(1100, 600)});
  Frames(15);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(announced_.size(), 1u);
  EXPECT_EQ(d->currentOrientation, ScreenOrientation::LandscapeLeft);
}

TEST_F(OrientationTest, UpsideDownIsAnnouncedAsPortraitOnce) {
  OrientationDetector* d = StartGameIn(GameOrientation::AutoRotation);
  OrientationDetector::DeviceOrientationSource = [] { return DeviceOrientation::PortraitUpsideDown; };
  // Calling the check directly skips the resize delay.
  d->CheckOrientation();
  d->CheckOrientation();
  // The layout is already Portrait at the start, yet the first upside-down reading is announced.
  // What is suppressed is the repeat of the same reading, not a result equal to the current
  // layout.
  EXPECT_EQ(announced_, std::vector<ScreenOrientation>{ScreenOrientation::Portrait});
  OrientationDetector::DeviceOrientationSource = [] { return DeviceOrientation::FaceUp; };  // ignored
  d->CheckOrientation();
  EXPECT_EQ(announced_.size(), 1u);
}

TEST_F(OrientationTest, PauseHoldsTheTimeScaleAndResumeRestoresIt) {
  StartGameIn(GameOrientation::AutoRotation);
  std::vector<bool> events;
  OrientationDetector::OnAppPauseResumeHandle.Subscribe([&events](bool p) { events.push_back(p); });
  std::vector<std::string> crashLog;
  OrientationDetector::LogCrashlyticsLogs = [&crashLog](const std::string& l) { crashLog.push_back(l); };
  ASSERT_FLOAT_EQ(engine_->timeScale(), 1.0f);  // the main scene's default `ab_time_scale` is 1

  // Both events arrive in one frame, and either alone could stop the game. The second must not
  // count as another pause, or the handlers would see two.
  Frames(1, {InputEvent::Of(InputEventType::FocusLost), InputEvent::Of(InputEventType::Pause)});
  EXPECT_FLOAT_EQ(engine_->timeScale(), 0.0f);
  Frames(1, {InputEvent::Of(InputEventType::Resume), InputEvent::Of(InputEventType::FocusGained)});
  EXPECT_FLOAT_EQ(engine_->timeScale(), 1.0f);
  EXPECT_EQ(events, (std::vector<bool>{true, false}));  // focus loss and pause count once
  EXPECT_EQ(crashLog, (std::vector<std::string>{"game_pause", "game_resume"}));
}

TEST_F(OrientationTest, TimeScaleIsLeftAloneUnlessTheRemoteValueIsOne) {
  StartGameIn(GameOrientation::AutoRotation);
  // Covers a value below 1, one above it and a missing one. Holding the time scale is tied to
  // exactly 1, not to any non-zero value.
  for (std::optional<int> value : {std::optional<int>(0), std::optional<int>(2), std::optional<int>()}) {
    OrientationDetector::AbTimeScale = [value] { return value; };
    // 0.5 is neither the held value 0 nor the normal 1, so both an unwanted hold on pause and an
    // unwanted restore on resume would be noticed.
    engine_->SetTimeScale(0.5f);
    Frames(1, {InputEvent::Of(InputEventType::Pause)});
    EXPECT_FLOAT_EQ(engine_->timeScale(), 0.5f);
    Frames(1, {InputEvent::Of(InputEventType::Resume)});
    EXPECT_FLOAT_EQ(engine_->timeScale(), 0.5f);
  }
}

TEST_F(OrientationTest, PauseAndResumeReachTheSessionManager) {
  StartGameIn(GameOrientation::AutoRotation);
  std::vector<SessionInfo> sessions;
  SessionManager::OnSessionChangedEvent.Subscribe([&sessions](const SessionInfo& i) { sessions.push_back(i); });
  DeviceMoment now{CivilTime{2024, 3, 1, 9, 0, 0, 0}, 0};
  // The clock reads the local variable by reference, so device time stands still over the frames
  // and moves only when the test changes it.
  DeviceClock::Set([&now] { return now; });
  Frames(1, {InputEvent::Of(InputEventType::Pause)});
  // The pause time goes into the store, from which the time spent in the background can be worked
  // out on resume.
  EXPECT_TRUE(store_->HasKey("SessionPauseTime"));
  now.local = AddSeconds(now.local, 180);
  Frames(1, {InputEvent::Of(InputEventType::Resume)});
  // Gives the session change some frames to arrive after the resume event.
  Frames(8);
  // The clock and the subscriber refer to locals of this test. They are dropped before the first
  // ASSERT, because a failing ASSERT returns at once and would skip any clean-up after it.
  DeviceClock::Set(nullptr);
  SessionManager::OnSessionChangedEvent.Clear();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_FALSE(sessions[0].isFreshLaunchSession);
  // The duration counts in microseconds, so the three minutes added to the clock are 180 times
  // kMicrosPerSecond.
  EXPECT_EQ(sessions[0].sessionBackgroundDuration, 180 * kMicrosPerSecond);
}

TEST_F(OrientationTest, LocksFollowTheConsentAndTheHardLock) {
  OrientationDetector* d = StartGameIn(GameOrientation::AutoRotation);
  // The argument separates the ordinary lock (false) from the hard one (true). The ordinary lock
  // pins the screen to portrait, the orientation at this point, and switches auto-rotation off.
  d->LockOrientation(false);
  EXPECT_EQ(ScreenRotation::orientation, ScreenOrientation::Portrait);
  EXPECT_FALSE(ScreenRotation::autorotateToLandscapeLeft);
  d->UnlockOrientation(false);  // consent not settled: stays pinned
  EXPECT_FALSE(ScreenRotation::autorotateToLandscapeLeft);
  // With this key set, the same unlock call that had no effect above now restores auto-rotation.
  store_->SetInt("GDPRPopup", 1);
  d->UnlockOrientation(false);
  EXPECT_TRUE(ScreenRotation::autorotateToLandscapeLeft);
  EXPECT_EQ(ScreenRotation::orientation, ScreenOrientation::AutoRotation);

  d->LockOrientation(true);  // the level's hard lock
  d->UnlockOrientation(false);  // the input gate's release does not lift it
  EXPECT_FALSE(ScreenRotation::autorotateToLandscapeLeft);
  // Only an unlock with true lifts the hard lock, and it clears isHardLocked too, so later
  // ordinary unlocks work again.
  d->UnlockOrientation(true);
  EXPECT_TRUE(ScreenRotation::autorotateToLandscapeLeft);
  EXPECT_FALSE(d->isHardLocked);
}

TEST_F(OrientationTest, TooSmallAWindowShowsTheResolutionAlert) {
  StartGameIn(GameOrientation::AutoRotation);
  ScreenTest* test = ScreenTest::Instance.Get();
  ASSERT_NE(test, nullptr);
  EXPECT_FALSE(test->GamePauseEnable);
  // Two frames are enough here: the alert does not wait for the detector's 0.2 s delay.
  Frames(2, {InputEvent::Resized(300, 500)});
  EXPECT_TRUE(test->GamePauseEnable);
  ASSERT_TRUE(test->GamePause.alive());
  EXPECT_EQ(test->GamePause->parent(), engine_->FindObject("UICanvas"));
  Frames(2, {InputEvent::Resized(540, 960)});
  EXPECT_FALSE(test->GamePauseEnable);
  // Once the window is large enough, the alert object is destroyed rather than hidden, so the
  // handle must be checked with alive() before use.
  EXPECT_FALSE(test->GamePause.alive());
  // 2000 / 1000 is 2.0, just over the limit. The flag read here belongs to ScreenTest and is
  // separate from the detector's own aspect flags.
  Frames(2, {InputEvent::Resized(2000, 1000)});  // more than 1.9 times as wide as high
  EXPECT_TRUE(test->isDeviceExtraTall);
}

TEST(OrientationAspectTest, AspectFlags) {
  // The long side is divided by the short one: 2340 / 1080 is about 2.1667, although the height is
  // the larger here.
  EXPECT_NEAR(OrientationDetector::AspectRatio(1080, 2340), 2.1667f, 1e-3f);
  EXPECT_FLOAT_EQ(OrientationDetector::AspectRatio(1000, 1000), 1.0f);
  // A square counts as portrait. Landscape needs a width strictly greater than the height, so one
  // extra pixel is enough to turn the layout.
  EXPECT_EQ(OrientationDetector::LayoutOrientation(1000, 1000), ScreenOrientation::Portrait);
  EXPECT_EQ(OrientationDetector::LayoutOrientation(1001, 1000), ScreenOrientation::LandscapeLeft);
}

}  // namespace
}  // namespace pel
