// The input gate in real time (last call wins, zero delay, loading, time scale 0, orientation pinning)
// and the back key (main menu asks to quit, the consent question ignores it, others go to the stack).
#include <gtest/gtest.h>

#include "platform/storage/settings_store.h"
#include "shell/orientation/orientation_detector.h"
#include "shell_world.h"
#include "support/temp_folder.h"

namespace pel::test {
namespace {

// Checks when the static input gate opens and closes, with a full shell world around it. A test
// closes the gate, moves the fixed clock by frames or seconds, then reads canInput, the names on
// the screen stack or the calls to the orientation hooks. SetUp waits until the gate is open, so
// the delays in a test count from a known open state. The gate's state is static and outlives a
// world, which is why the last test, working with bare engines, resets it at both ends.
class InputControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlainWindow("GDPRPopup");
    RegisterPlainWindow("PlainPopup");
    world = std::make_unique<ShellWorld>();
    world->WaitForInput();
  }
  // The plain stand-ins leave the registry with the test: a later suite in this process that builds the
  // real start would otherwise meet a plain "GDPRPopup" over its main menu.
  void TearDown() override {
    // The world goes first, so that no window built from the two plain templates is still on its
    // stack when they are unregistered.
    world.reset();
    WindowTemplates::Unregister("GDPRPopup");
    WindowTemplates::Unregister("PlainPopup");
  }
  std::unique_ptr<ShellWorld> world;
};

TEST_F(InputControllerTest, TheLastClosingWinsEvenWhenShorter) {
  InputController::DisableInputForDelay(3.0f);
  world->Frames(6);  // 0.1 s
  InputController::DisableInputForDelay(0.5f);
  // These 29 frames make 35 in all, about 0.583 s. The second closing began at frame 6 and lasts
  // 30 frames, so the gate is due at frame 36, the single step below. Had the longer first delay
  // won, it would stay closed until frame 180.
  world->Frames(29);
  EXPECT_FALSE(InputController::canInput());
  world->Step();  // 0.6 s after the first call
  EXPECT_TRUE(InputController::canInput());
}

TEST_F(InputControllerTest, ZeroDelayClosesAndReopensWithinTheCallAndPinsThenReleases) {
  // Both hooks write to one list, because the order matters as well as the number: the orientation
  // must be pinned before it is released, even when the closing lasts no time.
  std::vector<std::string> calls;
  InputController::lockOrientation = [&] { calls.push_back("lock"); };
  InputController::unlockOrientation = [&] { calls.push_back("unlock"); };
  InputController::DisableInputForDelay(0);
  EXPECT_TRUE(InputController::canInput());
  EXPECT_EQ(calls, (std::vector<std::string>{"lock", "unlock"}));
}

TEST_F(InputControllerTest, TimedClosingPinsTheOrientationUntilItReopens) {
  int locks = 0, unlocks = 0;
  InputController::lockOrientation = [&] { ++locks; };
  InputController::unlockOrientation = [&] { ++unlocks; };
  InputController::DisableInputForDelay(0.7f);
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(unlocks, 0);
  world->Advance(0.7);
  EXPECT_EQ(unlocks, 1);
  // With false the gate still closes and opens but leaves the orientation alone, so both counters
  // stay at 1. With true, further down, each hook runs once more.
  InputController::DisableInput(false);
  InputController::EnableInput(false);
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(unlocks, 1);
  InputController::DisableInput(true);
  InputController::EnableInput(true);
  EXPECT_EQ(locks, 2);
  EXPECT_EQ(unlocks, 2);
}

TEST_F(InputControllerTest, WithoutHooksTheOrientationDetectorIsPinnedAndReleased) {
  // Releasing needs the consent answer in the settings store (before it the game stays pinned).
  TempFolder folder("pel-input-");
  ASSERT_TRUE(folder.made());
  SettingsStore store(folder / "settings.sqlite3");
  world->engine.SetSettingsStore(&store);
  auto* detector = world->engine.CreateObject("OrientationDetector")->AddComponent<OrientationDetector>();
  detector->_gameOrientation = GameOrientation::AutoRotation;
  // Autorotation starts switched on, so a false read later can come from the pinning and not from
  // the initial state.
  ScreenRotation::SetAllAutorotation(true);
  InputController::DisableInputForDelay(0.2f);
  world->WaitForInput();
  EXPECT_FALSE(ScreenRotation::autorotateToLandscapeLeft) << "no consent answer yet: stays pinned";
  // Storing the answer does not release anything here. The next closing pins again, and its end is
  // the first one that finds the answer and may release.
  store.SetInt("GDPRPopup", 1);
  InputController::DisableInputForDelay(0.5f);
  EXPECT_FALSE(ScreenRotation::autorotateToLandscapeLeft) << "pinned while the timed closing lasts";
  world->Advance(0.4);
  EXPECT_FALSE(ScreenRotation::autorotateToLandscapeLeft) << "still pinned before the delay ends";
  // Waits for the gate itself instead of a fixed number of frames, so the check after it runs as
  // soon as the gate opens, with 1 s as the limit.
  world->h.RunUntil([] { return InputController::canInput(); }, 1.0, "the input gate to open");
  EXPECT_TRUE(ScreenRotation::autorotateToLandscapeLeft) << "released when the gate opens";
  // The open-ended closing pins until it is ended with the orientation update.
  InputController::DisableInput(true);
  EXPECT_FALSE(ScreenRotation::autorotateToLandscapeLeft);
  InputController::EnableInput(true);
  EXPECT_TRUE(ScreenRotation::autorotateToLandscapeLeft);
  ScreenRotation::SetAllAutorotation(true);
  OrientationDetector::ResetStaticsForTests();
  // The store is a local of this test while the engine lives until TearDown, so the engine must
  // let go of the pointer before the store is destroyed.
  world->engine.SetSettingsStore(nullptr);
}

TEST_F(InputControllerTest, EnableInputCancelsAPendingReopeningAndDisableInputHoldsPastIt) {
  InputController::DisableInputForDelay(0.2f);
  InputController::DisableInput(false);
  // One second is well past the 0.2 s of the first closing, so a timer that had survived
  // DisableInput would have opened the gate by now.
  world->Advance(1.0);
  EXPECT_FALSE(InputController::canInput()) << "the open-ended closing is not ended by the old timer";
  InputController::EnableInput(false);
  EXPECT_TRUE(InputController::canInput());
}

TEST_F(InputControllerTest, LoadingKeepsTheGateClosedWhateverTheTimer) {
  InputController::isLoading = true;
  InputController::DisableInputForDelay(0.1f);
  world->Advance(0.5);
  // _canInput holds the timer's result alone, while canInput also takes isLoading into account.
  // The timer ran out at 0.1 s during loading, so the first is true and the second false until
  // loading ends, with no new timer and no frame in between.
  EXPECT_TRUE(InputController::_canInput);
  EXPECT_FALSE(InputController::canInput());
  InputController::isLoading = false;
  EXPECT_TRUE(InputController::canInput()) << "the timer had already run out";
}

TEST_F(InputControllerTest, TheGateRunsInRealTimeWhileTheGameIsPaused) {
  world->engine.SetTimeScale(0);
  InputController::DisableInputForDelay(0.7f);
  // Game time stands still at scale 0, so a delay counted in scaled time would not end here.
  world->Advance(0.7);
  EXPECT_TRUE(InputController::canInput());
  world->Back();  // accepted at time scale 0
  EXPECT_EQ(world->stack->PeekScreenName(), "QuitGamePopup");
  world->engine.SetTimeScale(1);
}

TEST_F(InputControllerTest, TapWhileTheGateIsClosedIsDroppedNotQueued) {
  InputController::DisableInputForDelay(0.5f);
  world->Tap("UICanvas/MainMenu/SafeArea/Topcontainer/Btn_Settings");
  // Two seconds leave ample time after the gate reopens at 0.5 s for a queued tap to show up as an
  // open settings window.
  world->Advance(2.0);
  EXPECT_EQ(world->stack->PeekScreenName(), "MainMenu");
  // The same tap with the gate open does work, which proves that the path is right and that the
  // first tap was lost to the closed gate.
  world->Tap("UICanvas/MainMenu/SafeArea/Topcontainer/Btn_Settings");
  world->Advance(0.5);
  EXPECT_EQ(world->stack->PeekScreenName(), "SettingsPopup");
}

TEST_F(InputControllerTest, SecondTapWithinTheLockOpensOnlyOneWindow) {
  world->Tap("UICanvas/MainMenu/SafeArea/Topcontainer/Btn_Settings");
  world->Tap("UICanvas/MainMenu/SafeArea/Topcontainer/Btn_Settings");
  world->Advance(1.0);
  // Names are listed from the top of the stack down. A second accepted tap would have left another
  // entry above MainMenu.
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"SettingsPopup", "MainMenu"}));
}

TEST_F(InputControllerTest, BackKeyOnTheMainMenuOpensTheQuitPopupAndASecondClosesIt) {
  world->Back();
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"QuitGamePopup", "MainMenu"}));
  // Back is ignored while the gate is closed, so the second key has to wait until the popup
  // accepts input.
  world->WaitForInput();
  world->Back();
  world->Advance(0.2);
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
  // Closing the quit popup with the back key cancels the question; the game is not sent to the
  // background.
  EXPECT_EQ(world->activity->backgroundCalls, 0);
}

TEST_F(InputControllerTest, BackKeyIsIgnoredOnTheConsentQuestionAndWhileTheGateIsClosed) {
  world->stack->SpawnUIScreen("GDPRPopup", false, true);
  world->WaitForInput();
  world->Back();
  world->Advance(1);
  EXPECT_EQ(world->stack->PeekScreenName(), "GDPRPopup");
  world->stack->SpawnUIScreen("PlainPopup", false, true);
  // PlainPopup does close on the back key when the gate is open, as the test with two keys in one
  // frame shows, so here it stays because of this closing.
  InputController::DisableInputForDelay(1.0f);
  world->Back();
  EXPECT_EQ(world->stack->PeekScreenName(), "PlainPopup");
}

TEST_F(InputControllerTest, BackKeyWithAnEmptyStackDoesNothing) {
  // MainMenu is the sole entry, so this pop leaves the stack empty and PeekScreen returns null.
  world->stack->PopScreeen();
  world->Back();
  EXPECT_EQ(world->stack->PeekScreen(), nullptr);
  EXPECT_TRUE(InputController::canInput());
}

TEST_F(InputControllerTest, TwoBackKeysInOneFrameAreOneBackStep) {
  world->stack->SpawnUIScreen("PlainPopup", false, true);
  world->stack->SpawnUIScreen("PlainPopup", false, true);
  world->WaitForInput();
  // Both keys arrive in the same frame. If each counted, the two popups would go and MainMenu
  // would be left alone; one popup remains.
  world->Step({InputEvent::Of(InputEventType::BackKey), InputEvent::Of(InputEventType::BackKey)});
  world->Advance(1);
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"PlainPopup", "MainMenu"}));
}

}  // namespace
}  // namespace pel::test

namespace pel::test {
namespace {

// A pending reopening of an engine that is gone (an earlier run, a test) is dropped, never touched.
TEST(InputGateAcrossEngines, APendingReopeningOfAGoneEngineIsDropped) {
  InputController::ResetState();
  {
    // The inner block destroys the first engine while its 5 s reopening is still pending, leaving
    // the static gate closed with a reference to work that no longer exists.
    Engine first;
    InputController::DisableInputForDelay(5.0f);
    EXPECT_FALSE(InputController::canInput());
  }
  Engine second;
  InputController::DisableInputForDelay(0.0f);  // stops "the pending one" of the first engine safely
  EXPECT_TRUE(InputController::canInput());
  InputController::ResetState();
}

}  // namespace
}  // namespace pel::test
