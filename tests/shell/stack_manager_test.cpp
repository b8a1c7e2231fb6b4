// The window stack: opening by name, covered windows' visibility and input, closing, routing,
// vetoes, resource unloading, replacing the top, and the corner cases where the sound behaviour is
// kept (the main menu is never closed or destroyed by a back step, a window is popped once).
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "support/event_recorder.h"
#include "support/temp_folder.h"
#include "platform/storage/files.h"
#include "shell/windows/window_answers.h"
#include "state/profile/user_profile.h"
#include "shell_world.h"

namespace pel::test {
namespace {

// The window-stack status event's calls: (shown, window name, flag).
using StatusCall = std::tuple<bool, std::string, bool>;
// Filters for the recorder's Arg<1>: they look at the first element of a recorded call, so a test
// can read the names of shown windows separately from those of closed ones.
bool Shown(const StatusCall& c) { return std::get<0>(c); }
bool Closed(const StatusCall& c) { return !std::get<0>(c); }

// A window component that vetoes the back step until told otherwise.
class VetoAnswer : public ComponentT<VetoAnswer, OnBackButtonAnswer> {
 public:
  bool allow = false;
  int asked = 0;
  // Counts the question even when the answer is no, so a test can tell a refused back step from
  // one that never reached the window.
  bool OnBackButton() override {
    ++asked;
    return allow;
  }
};

// An answer under the other hook name, for the erasure-info and offer windows.
class PressedAnswer : public ComponentT<PressedAnswer, OnBackButtonPressedAnswer> {
 public:
  // Starts as a refusal, so a back step on a freshly opened window is held until the test sets
  // this to true.
  bool allow = false;
  bool OnBackButtonPressed() override { return allow; }
};

// Registers the window templates first and then builds a new ShellWorld for each test. The world
// sits behind a pointer so that SetUp decides when it is built and TearDown when it goes.
class StackManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These windows keep RegisterPlainWindow's default of animated parts. Tests that expect an
    // ordinary back step to destroy one therefore advance the clock by 0.2 s first.
    for (const char* n : {"SettingsPopup", "DailyChallenge", "CustomizeGameplay", "HelpTipsPopup", "PlainPopup",
                          "EpisodeScreen", "LevelCompletedPopupAB", "opponentFindScreen", "GDPRPopup"})
      RegisterPlainWindow(n);
    // A plain window plus a VetoAnswer, which refuses until a test sets its allow flag.
    WindowTemplates::Register("RoundScreenPopup", [](const std::string& n) {
      auto root = MakeWindowTemplate(n);
      root->AddComponent<VetoAnswer>();
      AddDimmer(root.get());
      AddMainContent(root.get(), {300, 200}, Color::White());
      return root;
    });
    // Carries the answer under the second hook name. It has neither dimmer nor main content, since
    // its test looks at the stack alone.
    WindowTemplates::Register("PersonalizeOfferAccept", [](const std::string& n) {
      auto root = MakeWindowTemplate(n);
      root->AddComponent<PressedAnswer>();
      return root;
    });
    world = std::make_unique<ShellWorld>();
  }
  void TearDown() override { world.reset(); }
  StackManager& stack() { return *world->stack; }
  std::unique_ptr<ShellWorld> world;
};

// No step is needed here: the ShellWorld constructor has already run the frame in which the menu
// pushes itself.
TEST_F(StackManagerTest, MainMenuPushesItselfAndIsTheTop) {
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(stack().PeekScreenName(), "MainMenu");
}

TEST_F(StackManagerTest, UnknownNameOpensNothing) {
  // Subscribed after the world is built, so the main menu's own arrival cannot be counted and zero
  // calls really means that the failed open raised nothing.
  EventRecorder status(StackManager::OnScreenStatusChangedEvent);
  EXPECT_EQ(stack().SpawnUIScreen("NoSuchWindow", false, true), nullptr);
  EXPECT_EQ(status.size(), 0u);
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
}

// Windows are told apart by object and not by name: the stack holds two equal names, and the back
// step has to take the second object and leave the first.
TEST_F(StackManagerTest, SameNameTwiceBuildsTwoWindowsAndOneBackClosesTheNewer) {
  GameObject* first = stack().SpawnUIScreen("PlainPopup", false, true);
  GameObject* second = stack().SpawnUIScreen("PlainPopup", false, true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"PlainPopup", "PlainPopup", "MainMenu"}));
  EXPECT_EQ(stack().PeekScreen(), second);
  EXPECT_EQ(first->parent(), world->Find("UICanvas"));  // placed under the canvas, named exactly
  // Handles are taken while both windows live, because the raw pointer to the closed one must not
  // be used once it is destroyed.
  Handle<GameObject> h1(first), h2(second);
  // A back step with false respects the input gate, so the gate has to be open or the step would
  // do nothing.
  world->WaitForInput();
  stack().OnBackButtonPressed(false);
  world->Advance(0.2);  // the close animation ends and destroys the window
  EXPECT_FALSE(h2.alive());
  EXPECT_TRUE(h1.alive());
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"PlainPopup", "MainMenu"}));
}

TEST_F(StackManagerTest, TheStatusEventIsRaisedBeforeThePush) {
  std::string topDuringEvent;
  // The callback runs while the event is being raised, so the top it reads is the stack at that
  // moment. Reading it after SpawnUIScreen returns would show PlainPopup and prove nothing about
  // the order.
  EventRecorder status(StackManager::OnScreenStatusChangedEvent,
                       [&](bool, const std::string&, bool) { topDuringEvent = world->stack->PeekScreenName(); });
  stack().SpawnUIScreen("PlainPopup", false, true);
  EXPECT_EQ(status.size(), 1u);
  EXPECT_EQ(topDuringEvent, "MainMenu");
}

// Each round stacks overlay, PlainPopup and MainMenu. The plain window first makes the menu
// transparent; the overlay then spares the plain window but does not bring the menu back.
TEST_F(StackManagerTest, OverlaysKeepTheWindowBelowVisible) {
  for (const char* overlay : {"SettingsPopup", "DailyChallenge", "CustomizeGameplay", "HelpTipsPopup"}) {
    SCOPED_TRACE(overlay);
    GameObject* level = stack().SpawnUIScreen("PlainPopup", false, true);
    GameObject* top = stack().SpawnUIScreen(overlay, false, true);
    EXPECT_EQ(GroupAlpha(top), 1.0f);
    EXPECT_EQ(GroupAlpha(level), 1.0f) << "directly below an overlay: kept";
    EXPECT_EQ(GroupAlpha(world->menu), 0.0f);
    // Clear both for the next overlay.
    stack().PopScreeen();
    // The first pop takes the overlay and this one the plain window. Popping alone does not
    // dispose of them here, so both are destroyed by hand to give the next overlay a stack with
    // just the menu.
    stack().PopScreeen();
    world->engine.Destroy(top);
    world->engine.Destroy(level);
    world->Step();
  }
}

TEST_F(StackManagerTest, OnlyTheWindowDirectlyBelowAnOverlayIsSpared) {
  GameObject* settings = stack().SpawnUIScreen("SettingsPopup", false, true);
  EXPECT_EQ(GroupAlpha(world->menu), 1.0f);  // the main menu stays visible under the settings
  EXPECT_TRUE(HitTesterEnabled(world->menu));
  // The second overlay moves the menu from directly below the top to two below. It loses the
  // visibility it had a moment ago, while the settings window now takes the spared place.
  GameObject* help = stack().SpawnUIScreen("HelpTipsPopup", false, true);
  EXPECT_EQ(GroupAlpha(help), 1.0f);
  EXPECT_EQ(GroupAlpha(settings), 1.0f);
  EXPECT_EQ(GroupAlpha(world->menu), 0.0f);
}

TEST_F(StackManagerTest, AnyOtherWindowMakesTheMainMenuTransparentButNeverSwitchesOffItsInput) {
  GameObject* popup = stack().SpawnUIScreen("PlainPopup", false, true);
  EXPECT_EQ(GroupAlpha(world->menu), 0.0f);
  EXPECT_TRUE(HitTesterEnabled(world->menu));
  // A second window is needed to see the difference: the first popup is now covered and loses its
  // hit-tester, while the menu, covered twice, keeps its own.
  stack().SpawnUIScreen("PlainPopup", false, true);
  EXPECT_FALSE(HitTesterEnabled(popup)) << "a covered window loses its pointer input";
  EXPECT_TRUE(HitTesterEnabled(world->menu)) << "the main menu keeps it";
  world->WaitForInput();
  stack().OnBackButtonPressed(false);
  // Checked without stepping a frame: the window below is usable as soon as the back step returns,
  // before the closing window's animation has ended.
  EXPECT_TRUE(HitTesterEnabled(popup)) << "the new top gets it back";
  EXPECT_EQ(GroupAlpha(popup), 1.0f);
  EXPECT_TRUE(HitTesterEnabled(world->menu));
}

TEST_F(StackManagerTest, TransparentMainMenuStillTakesTaps) {
  GameObject* popup = stack().SpawnUIScreen("PlainPopup", false, true);
  // One second is enough for the opening to settle and for the input lock that follows it to run
  // out, so the later tap is not swallowed by a closed gate.
  world->Advance(1);
  EXPECT_EQ(GroupAlpha(world->menu), 0.0f);
  // Take the popup's own graphics away so that nothing of it lies over the modes button.
  world->engine.Destroy(popup->Find("BlackBg"));
  world->engine.Destroy(popup->Find("MainContent"));
  world->Step();
  // Goes through real hit testing, so it fails if the menu's zero alpha took it out of the hit
  // search or if something of the popup still lay on top.
  world->Tap("UICanvas/MainMenu/SafeArea/GameModeSelection/btnModes");
  world->Advance(0.5);
  EXPECT_EQ(stack().PeekScreenName(), "ModeSelection");
}

TEST_F(StackManagerTest, VetoingWindowStaysYetInputIsLockedFor07Seconds) {
  GameObject* round = stack().SpawnUIScreen("RoundScreenPopup", false, true);
  // Switched off by hand so that the later check means something: the refused back step itself has
  // to switch it on again.
  SetHitTesterEnabled(round, false);
  world->WaitForInput();
  stack().OnBackButtonPressed(false);
  EXPECT_EQ(round->GetComponent<VetoAnswer>()->asked, 1);
  EXPECT_EQ(stack().PeekScreen(), round);
  EXPECT_TRUE(round->activeInHierarchy());
  EXPECT_TRUE(HitTesterEnabled(round)) << "the top's input is switched back on";
  EXPECT_FALSE(InputController::canInput());
  // At 60 frames per second 41 frames are about 0.683 s, just short of the 0.7 s lock; the single
  // step after it reaches the limit. The two checks pin the lock's length to the frame.
  world->Frames(41);
  EXPECT_FALSE(InputController::canInput());
  world->Step();  // 42 frames = 0.7 s
  EXPECT_TRUE(InputController::canInput());
  round->GetComponent<VetoAnswer>()->allow = true;
  // Can respect the gate because the lock has just run out. The name is checked at once, as the
  // window leaves the stack before its close animation ends.
  stack().OnBackButtonPressed(false);
  EXPECT_EQ(stack().PeekScreenName(), "MainMenu");
}

TEST_F(StackManagerTest, PressedHookVetoesUntilThePlayerAnswered) {
  GameObject* offer = stack().SpawnUIScreen("PersonalizeOfferAccept", false, true);
  // Passing true skips the input gate, not the window's own answer, so the offer still stays on
  // top.
  stack().OnBackButtonPressed(true);
  EXPECT_EQ(stack().PeekScreen(), offer);
  offer->GetComponent<PressedAnswer>()->allow = true;
  stack().OnBackButtonPressed(true);
  EXPECT_EQ(stack().PeekScreenName(), "MainMenu");
}

// The level window's two flags decide how far one back step reaches. With the level completed and
// home not pressed, popup and level both go; with home pressed, the popup goes alone and the level
// stays on the stack.
TEST_F(StackManagerTest, CompletedLevelResultPopupClosesWithTheLevelWindowAndGoesHome) {
  for (bool homePressed : {false, true}) {
    SCOPED_TRACE(homePressed ? "home pressed: the level window stays" : "the level window goes too");
    GameObject* level = stack().SpawnUIScreen("Gameplay", false, true);
    auto* flow = level->GetComponent<GameplayStandIn>();
    flow->levelCompleted = true;
    flow->homeButtonPressed = homePressed;
    Handle<GameObject> popup(stack().SpawnUIScreen("LevelCompletedPopupAB", false, true));
    Handle<GameObject> hl(level);
    stack().OnBackButtonPressed(true);
    // One frame suffices, where an ordinary close needs the 0.2 s of its animation: on this path
    // the popup is destroyed without waiting for it.
    world->Step();
    EXPECT_FALSE(popup.alive());
    EXPECT_EQ(hl.alive(), homePressed);
    if (homePressed) {
      EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"Gameplay", "MainMenu"}));
      // The level survived this round, so it is taken off the stack and destroyed by hand.
      stack().PopScreeen();
      world->engine.Destroy(level);
    } else {
      EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
    }
  }
}

// Differs from the completed case just in leaving levelCompleted unset. The popup then takes the
// ordinary animated close, and the level window becomes the top again.
TEST_F(StackManagerTest, ResultPopupOfAnUnfinishedLevelClosesLikeAnyWindow) {
  GameObject* level = stack().SpawnUIScreen("Gameplay", false, true);
  Handle<GameObject> popup(stack().SpawnUIScreen("LevelCompletedPopupAB", false, true));
  stack().OnBackButtonPressed(true);
  world->Advance(0.2);
  EXPECT_FALSE(popup.alive());
  EXPECT_EQ(stack().PeekScreen(), level);
}

TEST_F(StackManagerTest, PrespawnedWindowWithLoadingLocksInputForTheLoadTime) {
  GameObject* extra = world->engine.CreateObject("ExtraScreen", world->Find("UICanvas"));
  stack().AddPrespawnedScreen(extra, false);
  // Hidden before the open, so the later activeSelf check shows that opening switched it on.
  extra->SetActive(false);
  world->WaitForInput();
  world->menu->GetComponent<MainMenu>()->SetEnabled(false);  // its own 0.7-s lock on every open would win
  // This overload also takes the load time, here 2 s. The checks fall at 1.0 s, with the gate
  // still closed, and at 2.1 s in total, just after it has opened.
  stack().SpawnUIScreen("ExtraScreen", true, 2.0f, true, true);
  EXPECT_TRUE(extra->activeSelf());
  world->Advance(1.0);
  EXPECT_FALSE(InputController::canInput());
  world->Advance(1.1);
  EXPECT_TRUE(InputController::canInput());
  EXPECT_TRUE(world->menu->activeSelf()) << "not a full screen: the top stays";
}

TEST_F(StackManagerTest, BackStepWhileTheGateIsClosedDoesNothingUnlessIgnored) {
  stack().SpawnUIScreen("PlainPopup", false, true);
  InputController::DisableInput(false);
  // The same step is tried twice against a closed gate: false leaves the popup on top, true closes
  // it.
  stack().OnBackButtonPressed(false);
  EXPECT_EQ(stack().PeekScreenName(), "PlainPopup");
  stack().OnBackButtonPressed(true);
  EXPECT_EQ(stack().PeekScreenName(), "MainMenu");
}

TEST_F(StackManagerTest, BackOnTheLevelWindowOpensThePausePopupAndThePopupCloses) {
  GameObject* level = stack().SpawnUIScreen("Gameplay", false, true);
  world->Step();
  world->WaitForInput();
  // On a running level, back adds a window in place of removing one: PausePopup goes on top and
  // the level beneath loses its pointer input.
  stack().OnBackButtonPressed(false);
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"PausePopup", "Gameplay", "MainMenu"}));
  EXPECT_TRUE(level->alive());
  EXPECT_FALSE(HitTesterEnabled(level));
  // The first back step locked the input, so the second has to wait before it can close the pause
  // popup.
  world->WaitForInput();
  stack().OnBackButtonPressed(false);
  world->Advance(0.2);
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"Gameplay", "MainMenu"}));
  EXPECT_TRUE(HitTesterEnabled(level));
}

TEST_F(StackManagerTest, LevelWindowRoutingByItsFlags) {
  struct Case {
    const char* label;
    bool completed, rescue, help;
    int expectedHelpDismissals;
  } cases[] = {
      {"completed: nothing", true, false, false, 0},
      {"rescue: nothing", false, true, false, 0},
      {"help shown: help dismissed", false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameObject* level = stack().SpawnUIScreen("Gameplay", false, true);
    auto* flow = level->GetComponent<GameplayStandIn>();
    flow->levelCompleted = c.completed;
    flow->rescueCalled = c.rescue;
    flow->helpAvailable = c.help;
    stack().OnBackButtonPressed(true);
    EXPECT_EQ(stack().PeekScreen(), level) << "the level window stays";
    EXPECT_EQ(flow->helpDismissals, c.expectedHelpDismissals);
    // Removes this case's level window, so the next case starts from the menu alone with fresh
    // flags and a dismissal count of zero.
    stack().PopScreeen();
    world->engine.Destroy(level);
  }
}

TEST_F(StackManagerTest, HomeFromTheLevelWindowRemovesItAndOpensTheHomeTarget) {
  GameObject* level = stack().SpawnUIScreen("Gameplay", false, true);
  Handle<GameObject> h(level);
  // Set before the back step, which reads it to choose between leaving for home and opening the
  // pause popup.
  level->GetComponent<GameplayStandIn>()->homeButtonPressed = true;
  stack().OnBackButtonPressed(true);
  world->Step();
  EXPECT_FALSE(h.alive());
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
  // The menu turned transparent when the level opened, so going home has to make it visible again
  // as well as leave it on top.
  EXPECT_EQ(GroupAlpha(world->menu), 1.0f);
}

TEST_F(StackManagerTest, BackOnEpisodeScreenDestroysItAndOpensTheMainMenu) {
  Handle<GameObject> episode(stack().SpawnUIScreen("EpisodeScreen", false, true));
  // Recording starts after the episode screen has opened, so the menu's is the one shown name
  // expected.
  EventRecorder status(StackManager::OnScreenStatusChangedEvent);
  stack().OnBackButtonPressed(true);
  // Checked without a step: this window is destroyed within the back step, with no close
  // animation.
  EXPECT_FALSE(episode.alive());
  // The menu was already on the stack below. Opening it raises the shown event again but does not
  // push a second entry.
  EXPECT_EQ(status.Arg<1>(Shown), std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
  EXPECT_TRUE(world->menu->activeSelf());
}

TEST_F(StackManagerTest, OpeningSomeWindowsAsksForUnusedResourcesToBeFreedClosingDoesNot) {
  // Tests compare against this starting count, because building the world may already have made
  // requests.
  const int before = stack().unloadRequests;
  stack().SpawnUIScreen("PlainPopup", false, true);
  EXPECT_EQ(stack().unloadRequests, before);
  stack().SpawnUIScreen("LevelCompletedPopupAB", false, true);
  EXPECT_EQ(stack().unloadRequests, before + 1);
  stack().OnBackButtonPressed(true);
  EXPECT_EQ(stack().unloadRequests, before + 1);
}

TEST_F(StackManagerTest, PrespawnedWindowAlreadyOnTheStackIsShownAgainButNotPushedOrCovering) {
  GameObject* popup = stack().SpawnUIScreen("PlainPopup", false, true);
  EventRecorder status(StackManager::OnScreenStatusChangedEvent);
  // The menu lies under the popup at this point. Opening it returns the existing object and raises
  // the event, but it does not move to the top.
  EXPECT_EQ(stack().SpawnUIScreen("MainMenu", false, true), world->menu);
  EXPECT_EQ(status.Arg<1>(Shown), std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"PlainPopup", "MainMenu"}));
  EXPECT_TRUE(popup->activeSelf()) << "the top is not deactivated";
}

TEST_F(StackManagerTest, ACloseRequestHidesTheMainMenuOnTheStackAndOpeningItShowsItAgain) {
  EventRecorder status(StackManager::OnScreenStatusChangedEvent);
  // The step is forced on the menu as the top. It is hidden but neither popped nor destroyed, so
  // the stack does not become empty.
  stack().OnBackButtonPressed(true);
  EXPECT_FALSE(world->menu->activeSelf());
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"}) << "kept on the stack";
  EXPECT_EQ(status.size(), 0u) << "nothing was taken off the stack";
  EXPECT_FALSE(InputController::canInput()) << "the back step still locks input";
  EXPECT_TRUE(world->menu->alive());

  // Opening it shows the same object again, still once on the stack.
  EXPECT_EQ(stack().SpawnUIScreen("MainMenu", false, true), world->menu);
  EXPECT_TRUE(world->menu->activeSelf());
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(status.Arg<1>(Shown), std::vector<std::string>{"MainMenu"});
}

TEST_F(StackManagerTest, ClosingAPrespawnedFullScreenPopsItOnlyOnce) {
  GameObject* extra = world->engine.CreateObject("ExtraScreen", world->Find("UICanvas"));
  // The second argument marks the window as a full screen, which makes opening it deactivate the
  // window beneath.
  stack().AddPrespawnedScreen(extra, true);
  extra->SetActive(false);
  stack().SpawnUIScreen("PlainPopup", false, true);
  EXPECT_EQ(stack().SpawnUIScreen("ExtraScreen", false, true), extra);
  EXPECT_FALSE(world->Find("UICanvas/PlainPopup")->activeSelf()) << "a full screen deactivates the top";
  stack().OnBackButtonPressed(true);
  // A second pop in the same step would have taken PlainPopup too and left MainMenu alone.
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"PlainPopup", "MainMenu"}));
  EXPECT_FALSE(extra->activeSelf()) << "kept in the scene, hidden";
  EXPECT_TRUE(extra->alive());
}

TEST_F(StackManagerTest, DespawnDestroysABuiltWindowAndRaisesTheCloseEvent) {
  Handle<GameObject> popup(stack().SpawnUIScreen("PlainPopup", false, true));
  EventRecorder status(StackManager::OnScreenStatusChangedEvent);
  // Unlike a back step, this destroys the window at once: the handle is dead with no frame stepped
  // and no animation awaited.
  stack().DeSpawnUIScreen();
  EXPECT_FALSE(popup.alive());
  EXPECT_EQ(status.Arg<1>(Closed), std::vector<std::string>{"PlainPopup"});
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
}

TEST_F(StackManagerTest, SearchScreenDespawnTakesTheWindowBelowButNeverTheMainMenu) {
  Handle<GameObject> search(stack().SpawnUIScreen("opponentFindScreen", false, true));
  // The search screen normally takes the window below with it, but here that is the main menu,
  // which must survive. The result is therefore Gameplay placed directly on MainMenu.
  GameObject* level = stack().DespawnLastScreenAndSpawningNewScreen("Gameplay", 0.5f);
  EXPECT_FALSE(search.alive());
  EXPECT_TRUE(world->menu->alive());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"Gameplay", "MainMenu"}));
  EXPECT_FALSE(InputController::canInput());
  // One second outlasts both the 0.5 s passed above and the menu's own 0.7 s lock on an open.
  world->Advance(1.0);
  EXPECT_TRUE(InputController::canInput());

  // Over another window the search screen takes that one with it.
  Handle<GameObject> below(stack().SpawnUIScreen("PlainPopup", false, true));
  stack().SpawnUIScreen("opponentFindScreen", false, true);
  // From the top the stack is opponentFindScreen, PlainPopup, Gameplay, MainMenu. One despawn
  // takes the first two, and Gameplay shows that it stops there.
  stack().DeSpawnUIScreen();
  EXPECT_FALSE(below.alive());
  EXPECT_EQ(world->StackNames(), (std::vector<std::string>{"Gameplay", "MainMenu"}));
}

TEST_F(StackManagerTest, ResolutionOverlayIsBuiltUnderTheCanvasWithoutBeingPushed) {
  EventRecorder status(StackManager::OnScreenStatusChangedEvent);
  GameObject* overlay = stack().LoadResolutionPauseScreen();
  // Ends the recording before the checks, so the size covers just the overlay's loading.
  status.Stop();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->name(), "ResolutionAlert");
  EXPECT_EQ(overlay->parent(), world->Find("UICanvas"));
  EXPECT_EQ(status.size(), 0u);
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
}

TEST_F(StackManagerTest, EmptyStackBackStepOnlyLocksInput) {
  // A plain pop has no exception for the main menu; that protection belongs to the back step and
  // the despawn. This is how the test gets an empty stack.
  stack().PopScreeen();
  EXPECT_EQ(stack().PeekScreen(), nullptr);
  EXPECT_EQ(stack().PeekScreenName(), "");
  // Popping an empty stack gives null and peeking gives null or an empty name, so callers have to
  // allow for both.
  EXPECT_EQ(stack().PopScreeen(), nullptr);
  stack().OnBackButtonPressed(true);
  EXPECT_FALSE(InputController::canInput());
}

}  // namespace
}  // namespace pel::test

namespace pel::test {
namespace {

// The home target follows the profile's game mode and the level map switch.
class HomeTargetTest : public ::testing::Test {
 protected:
  // The data path is set before the world and the profile exist, so nothing they store can land
  // outside the temporary folder. The profile comes last because it lives on an object of the
  // world's engine.
  void SetUp() override {
    folder = std::make_unique<TempFolder>("pel-shell-home-");
    ASSERT_TRUE(folder->made());
    Files::SetPersistentDataPath(folder->path());
    RegisterPlainWindow("EpisodeScreen");
    world = std::make_unique<ShellWorld>();
    profile = world->engine.CreateObject("UserProfile")->AddComponent<UserProfile>();
  }
  // Undone in reverse: the world goes first and takes the profile with it while the folder still
  // exists, then the path is cleared and the folder removed.
  void TearDown() override {
    world.reset();
    Files::SetPersistentDataPath("");
    folder.reset();
  }
  // Leaves a level with home pressed and reports the window that opened.
  std::string HomeAfterLeavingALevel() {
    GameObject* level = world->stack->SpawnUIScreen("Gameplay", false, true);
    level->GetComponent<GameplayStandIn>()->homeButtonPressed = true;
    // Subscribed after the level has opened; otherwise Gameplay would be reported as the home
    // target when nothing else opens.
    EventRecorder status(StackManager::OnScreenStatusChangedEvent);
    world->stack->OnBackButtonPressed(true);
    const auto opened = status.Arg<1>(Shown);
    // An empty string means that no window was opened, which the match test relies on.
    return opened.empty() ? std::string() : opened.back();
  }
  std::unique_ptr<TempFolder> folder;
  std::unique_ptr<ShellWorld> world;
  // Owned by its object in the engine, so it is valid only while the world lives.
  UserProfile* profile = nullptr;
};

// The level map counts for the classic mode: with it switched on, home is EpisodeScreen. The daily
// mode goes to the main menu even with the map on, and the master mode is tried with it off.
TEST_F(HomeTargetTest, ByModeAndLevelMap) {
  struct Case {
    GameModes mode;
    bool map;
    const char* home;
  } cases[] = {
      {GameModes::ClassicMode, true, "EpisodeScreen"},
      {GameModes::DailyChallangeMode, true, "MainMenu"},
      {GameModes::MasterMode, false, "MainMenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home);
    profile->SetGameMode(c.mode);
    // Set after SetUp, because the ShellWorld constructor switches the map off and would overwrite
    // an earlier value.
    Constants::IsEpisodeAvailable = c.map;
    EXPECT_EQ(HomeAfterLeavingALevel(), c.home);
    while (world->stack->PeekScreenName() != "MainMenu") world->stack->PopScreeen();
  }
  Constants::IsEpisodeAvailable = false;
}

// The level window still leaves the stack. The menu on top was there before and was merely
// uncovered, which is why no shown event is recorded.
TEST_F(HomeTargetTest, InAMatchNothingIsOpened) {
  profile->SetGameType(GameType::MultiplayerMode);
  EXPECT_EQ(HomeAfterLeavingALevel(), "");
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
}

}  // namespace
}  // namespace pel::test
