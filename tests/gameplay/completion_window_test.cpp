// The end of a level in the real level window: the completion timeline (0.5 s to the check, the 1.8 s
// effect, the popup 3.0 s after the start) with the coins and the unlock saved together at the check,
// stars and accuracy, a replay paying nothing, overlapping checks paying once, the reset button, the
// pause button and leaving the app, the level clock, the developer buttons, and the popup's Next.
// Groups are put on the board here the way the placing step leaves them (cells marked, a copy of the
// group on the drag layer, the accuracy entry set).
#include <gtest/gtest.h>

#include "results/level_complete/level_completed_popup.h"
#include "gameplay/display/game_play_ui.h"
#include "level_window_world.h"
#include "play_world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "state/achievements/gpgs_achievement.h"
#include "state/achievements/user_data_manager.h"
#include "state/config/remote_config.h"
#include "state/core/settings_keys.h"
#include "state/levels/level_download_handler.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

using test::LevelWindowWorld;
using test::Place;

// Runs Gameplay windows on a clock that the tests advance themselves. A board is written to the
// world's persistent folder, the level is opened and waited for, groups are placed, and
// checkLevelCompleted starts the delayed check whose results are read at chosen moments. Results
// come from the window, the profile, the settings store and the saved record. The level must be
// ready before groups are placed, and they must be placed before the check comes due. The
// fixture's tests share a board of three groups; the others build their own world, and the finger
// tests drag instead of placing directly.
bool ResetInteractable(Gameplay* g) { return g->Reset_P->GetComponent<Button>()->interactable; }

// Goes to the file and not to the profile in memory, so a value seen here has really been saved.
UserProfileData SavedRecord(LevelWindowWorld& w) {
  auto r = XmlToClass::ReadFile<UserProfileData>((w.root / "persistent" / "UserData.xml").string(), false);
  EXPECT_TRUE(r.ok());
  return r.ok() ? *r : UserProfileData();
}

// Both boards are written before the level opens; the second is there for the test that moves on
// to level 2.
class CompletionWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    w.PersistentBoard(1, {"02:aa 13:bb", "02:cc 13:cc"});
    w.PersistentBoard(2, {"02:aa 13:bb 02:cc", "02:dd 13:dd 02:cc"});
    g = w.Open(1);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(w.WaitReady(g));
    // The tests place groups by index 0 to 2, so a board that split differently would make them
    // meaningless.
    ASSERT_EQ(g->level->totalNoOfGroup.size(), 3u);
  }
  LevelWindowWorld w;
  Gameplay* g = nullptr;
};

TEST_F(CompletionWindow, TheTimelinePaysAndUnlocksAtTheCheckAndOpensThePopupAtThreeSeconds) {
  const int coins = w.profile->GetTotalCoin();
  const int classic = w.profile->ClassicLastUnlockLevel();
  const int last = w.profile->LastUnlockLevel();
  // A running static count, so the test compares the difference and not the value.
  const int checks = LevelDownloadHandler::checks;
  Place(w, g, 0);
  Place(w, g, 1);
  Place(w, g, 2, 0);  // lifted once: 2 of 3 groups count
  g->checkLevelCompleted();
  // 0.45 s and then 0.55 s lie on either side of the check at 0.5 s.
  w.Advance(0.45);
  EXPECT_FALSE(g->isLevelCompleted());
  w.Advance(0.1);
  // At the check: completed, scored and paid; the unlock was saved by the same save as the coins.
  ASSERT_TRUE(g->isLevelCompleted());
  // The entries 1, 1, 0 give 66, which lies between the default thresholds of 30 and 70 and so
  // earns two stars.
  EXPECT_EQ(g->lastAccuracy, 66);
  EXPECT_EQ(w.profile->Star, 2);
  EXPECT_EQ(g->lastCoinsPaid, 5);
  EXPECT_TRUE(g->isGiftAchieved);
  // Read at 0.55 s, long before the popup: closing the app during the effect cannot lose the
  // payment.
  const UserProfileData saved = SavedRecord(w);
  EXPECT_EQ(saved._TotalCoins, coins + 5);
  EXPECT_EQ(saved._ClassicLastUnlockLevel, classic + 1);
  EXPECT_EQ(saved._LastUnlockLevel, last + 1);
  EXPECT_TRUE(g->HelpBG->activeSelf());
  // The effect: the flash at 0.8 s into it, the backdrop after it, the popup at 3.0 s.
  w.Advance(0.85);
  EXPECT_TRUE(g->isLevelcompFlag);
  EXPECT_TRUE(g->fireworksLC->activeSelf());
  EXPECT_FALSE(g->LCompBG->activeSelf());
  w.Advance(1.2);  // 2.6 s
  EXPECT_TRUE(g->LCompBG->activeSelf());
  EXPECT_EQ(w.Top(), "Gameplay");
  w.Advance(0.25);  // 2.85 s
  EXPECT_EQ(w.Top(), "Gameplay");
  w.Advance(0.25);  // 3.1 s
  EXPECT_EQ(w.Top(), "LevelCompletedPopupAB");
  // The whole completion asks for the level download check once.
  EXPECT_EQ(LevelDownloadHandler::checks, checks + 1);
  EXPECT_NEAR(g->NormalGamePlay->GetComponent<CanvasGroup>()->alpha, 0.0f, 1e-4f);
  ASSERT_NE(LevelCompletedPopupAB::Instance(), nullptr);
  EXPECT_EQ(LevelCompletedPopupAB::Instance()->coinText_Normal->GetComponent<Text>()->text, "+5");
  // Once the popup's coins have flown in, the level window's balance shows them too (it stays on screen
  // for the next level).
  ASSERT_TRUE(w.RunUntil([] { return LevelCompletedPopupAB::Instance()->coinsAnnounced(); }, 4));
  ASSERT_NE(GamePlayUI::Instance(), nullptr);
  EXPECT_EQ(GamePlayUI::Instance()->totalCoinsText->GetComponent<Text>()->text, std::to_string(coins + 5));
}

// The three calls fall at 0, 0.3 and 1.3 s, so their checks come due at about 0.5, 0.8 and 1.8 s.
// The first completes the level, and the other two must find it completed and stop.
TEST_F(CompletionWindow, ASecondDropDuringTheEffectPaysOnceAndOpensOnePopup) {
  const int coins = w.profile->GetTotalCoin();
  for (int k = 0; k < 3; ++k) Place(w, g, k);
  g->checkLevelCompleted();
  w.Advance(0.3);
  g->checkLevelCompleted();  // overlapping: its solved test comes after the first completed the level
  w.Advance(1.0);
  g->checkLevelCompleted();  // a drop during the effect
  w.Advance(3.0);
  EXPECT_EQ(w.profile->GetTotalCoin(), coins + 5);
  // A second popup would make this four.
  EXPECT_EQ(w.stack->WindowsTopFirst().size(), 3u);  // popup, level, menu
  EXPECT_EQ(w.Top(), "LevelCompletedPopupAB");
  EXPECT_EQ(w.profile->Star, 3);
}

TEST_F(CompletionWindow, AnUnsolvedBoardEndsWithTheResetButtonsOn) {
  Place(w, g, 0);
  // Placing a group does not switch the button on, so the change seen below comes from the failed
  // check.
  EXPECT_FALSE(ResetInteractable(g));
  g->checkLevelCompleted();
  w.Advance(0.6);
  EXPECT_FALSE(g->isLevelCompleted());
  EXPECT_TRUE(ResetInteractable(g));
  EXPECT_TRUE(g->isToolTipHelpShow);
}

TEST(CompletionByFinger, DraggingEveryGroupToItsPlaceCompletesTheLevel) {
  test::PlayWorld w;
  Gameplay* g = w.OpenBoard({"02:aa 13:bb", "02:cc 13:cc"});
  ASSERT_NE(g, nullptr);
  const int coins = w.profile->GetTotalCoin();
  // Starts from zero so that the count seen later can only come from this play.
  w.profile->GameStartTime = 0;
  for (int k = 0; k < 3; ++k) {
    // The first piece in the holder is named by its number. Using that number both as the piece to
    // grab and as the target drags the group to its own place.
    GameObject* first = w.Tray(k)->Find("Holder")->firstChild();
    const int id = std::stoi(first->name());
    w.DragGroup(k, id, id);
    // The last drop is left out because its check may already have run. No test code calls the
    // check here: the drop itself starts it.
    if (k < 2) EXPECT_FALSE(g->isLevelCompleted()) << k;
  }
  // The clock started with the first lift and counts while the level is played.
  EXPECT_GE(w.profile->GameStartTime, 1);
  // The limit of 4 s leaves room for the 3.0 s timeline.
  EXPECT_TRUE(w.RunUntil([&] { return w.Top() == "LevelCompletedPopupAB"; }, 4));
  EXPECT_TRUE(g->isLevelCompleted());
  EXPECT_EQ(g->lastAccuracy, 100);
  EXPECT_EQ(w.profile->Star, 3);
  EXPECT_EQ(w.profile->GetTotalCoin(), coins + 5);
  EXPECT_EQ(w.profile->ClassicLastUnlockLevel(), 2);
}

TEST(CompletionByFinger, LeavingTheAppWhileHoldingAGroupLetsItGoAndPauses) {
  test::PlayWorld w;
  Gameplay* g = w.OpenBoard({"02:aa 13:bb", "02:cc 13:cc"});
  ASSERT_NE(g, nullptr);
  // Without this setting, leaving the app opens no pause popup.
  w.store->SetInt(keys::FisrttimeHelpDone, 1);
  test::Finger f(w.harness);
  f.Press(w.GrabPoint(0));
  f.MoveTo(f.position() + Vec2{0, 60}, 0.1);
  // The rest of the test means nothing unless a group is really in hand.
  ASSERT_TRUE(g->GroupPicked);
  w.harness.Step({InputEvent::Of(InputEventType::Pause)});
  EXPECT_EQ(w.Top(), "PausePopup");
  // Letting go may take some frames, so both the flag and the handle to the held object are waited
  // for.
  EXPECT_TRUE(w.RunUntil([&] { return !g->GroupPicked && !g->pickObjRectTrans.Get(); }, 2));
  // The finger lifts after the group was already let go, and this late release must not drop
  // anything on the board.
  f.Release();
  w.harness.Step({InputEvent::Of(InputEventType::Resume)});
  w.Advance(1.0);
  EXPECT_EQ(w.Top(), "PausePopup");  // resuming opens nothing and closes nothing
  EXPECT_EQ(g->GroupDragDrop->childCount(), 0u);
  EXPECT_TRUE(w.Tray(0)->Find("Holder")->activeSelf());
}

TEST(CompletionReplay, AReplayPaysNothingButGetsItsStars) {
  LevelWindowWorld w;
  w.PersistentBoard(1, {"02:aa 13:bb"});
  // Set before opening, so that level 1 lies below the unlocked level and is loaded as a replay.
  w.profile->SetClassicLastUnlockLevel(4);  // level 1 was completed before
  const int coins = w.profile->GetTotalCoin();
  const int last = w.profile->LastUnlockLevel();
  Gameplay* g = w.Open(1);
  ASSERT_TRUE(w.WaitReady(g));
  ASSERT_TRUE(g->isPreviousLevel);
  Place(w, g, 0);
  Place(w, g, 1);
  g->checkLevelCompleted();
  w.Advance(3.2);
  EXPECT_EQ(w.Top(), "LevelCompletedPopupAB");
  EXPECT_EQ(w.profile->GetTotalCoin(), coins);
  EXPECT_EQ(g->lastCoinsPaid, 0);
  EXPECT_FALSE(g->isGiftAchieved);
  EXPECT_EQ(w.profile->ClassicLastUnlockLevel(), 4);
  EXPECT_EQ(w.profile->LastUnlockLevel(), last);
  // The stars still follow the accuracy: two of two groups give 100, although nothing is paid.
  EXPECT_EQ(w.profile->Star, 3);
  EXPECT_EQ(LevelCompletedPopupAB::Instance()->coinText_Normal->GetComponent<Text>()->text, "+0");
}

TEST(CompletionAchievements, AFirstCompletionReportsItsProgressAndAReplayNothing) {
  SimulatedGameServiceAchievements service;
  GPGS_Achievement::SetService(&service);
  struct Case {
    const char* what;
    int classicUnlocked;  // 1: level 1 is new; 4: a replay
    bool hard;
    std::int64_t classic, hardClassic;
  } cases[] = {{"first completion", 1, false, 1, 0}, {"hard level", 1, true, 2, 1}, {"replay", 4, true, 2, 1}};
  // One service serves all the rows, so the expected steps add up: 1 and 0, then 2 and 1, and the
  // replay leaves them there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelWindowWorld w;
    w.engine.CreateObject("UserDataManager")->AddComponent<UserDataManager>();
    w.PersistentBoard(1, {"02:aa 13:bb"});
    w.profile->SetClassicLastUnlockLevel(c.classicUnlocked);
    Gameplay* g = w.Open(1);
    ASSERT_TRUE(w.WaitReady(g));
    // Set once the level is ready, so that loading cannot set it again.
    g->isHardLevel = c.hard;
    Place(w, g, 0);
    Place(w, g, 1);
    g->checkLevelCompleted();
    w.Advance(3.2);
    ASSERT_EQ(w.Top(), "LevelCompletedPopupAB");
    EXPECT_EQ(service.Steps(GameServiceAchievement::CompleteLevelsinClassicModes), c.classic);
    EXPECT_EQ(service.Steps(GameServiceAchievement::CompleteHardLevelsinClassicModes), c.hardClassic);
  }
  // The static pointer must not outlive the service, which is local to this test.
  GPGS_Achievement::SetService(nullptr);
}

TEST(CompletionStars, OutOfRangeThresholdsInUseKeepTheDefault) {
  LevelWindowWorld w;
  w.PersistentBoard(1, {"02:aa 13:bb"});
  w.profile->Star2Check = 30;
  w.profile->Star3Check = -5;  // "2_30,3_-5": three stars for every level
  Gameplay* g = w.Open(1);
  ASSERT_TRUE(w.WaitReady(g));
  Place(w, g, 0);
  // One of two groups counts, which gives 50: three stars under -5, but two under the default of
  // 70.
  Place(w, g, 1, 0);
  g->checkLevelCompleted();
  w.Advance(0.6);
  ASSERT_TRUE(g->isLevelCompleted());
  EXPECT_EQ(g->lastAccuracy, 50);
  EXPECT_EQ(w.profile->Star, 2);
  // The corrected threshold is written back to the profile and not just used for this one score.
  EXPECT_EQ(w.profile->Star3Check, 70);
}

TEST_F(CompletionWindow, NextOpensTheNextLevelInTheSameWindow) {
  // Taken before the effect moves the board, to compare with once level 2 is laid out.
  const Vec3 boardAt = g->parentTransform->localPosition();
  for (int k = 0; k < 3; ++k) Place(w, g, k);
  g->checkLevelCompleted();
  w.Advance(3.2);
  ASSERT_EQ(w.Top(), "LevelCompletedPopupAB");
  // The input gate is closed while the popup comes in, so the press waits for it to open.
  ASSERT_TRUE(w.RunUntil([] { return InputController::canInput(); }));
  LevelCompletedPopupAB::Instance()->NextBlueBtn->GetComponent<Button>()->Invoke();
  // The same window object is used again, which is why g stays valid for the checks below.
  EXPECT_TRUE(w.RunUntil([&] { return w.Top() == "Gameplay"; }, 1));
  EXPECT_EQ(UserProfile::CurrentLevel(), 2);
  EXPECT_FALSE(g->isLevelCompleted());
  ASSERT_TRUE(w.WaitReady(g));
  // Pieces left over from level 1 would push the count above 12.
  EXPECT_EQ(g->parentTransform->childCount(), 12u);
  EXPECT_FALSE(g->HelpBG->activeSelf());
  EXPECT_FALSE(g->LCompBG->activeSelf());
  EXPECT_FALSE(g->fireworksLC->activeSelf());
  EXPECT_NEAR(g->NormalGamePlay->GetComponent<CanvasGroup>()->alpha, 1.0f, 1e-4f);
  // The board is back where the layout puts it (the effect moved it) at its normal scale.
  EXPECT_NEAR(g->parentTransform->localPosition().x, boardAt.x, 1e-3f);
  EXPECT_NEAR(g->parentTransform->localPosition().y, boardAt.y, 1e-3f);
  EXPECT_EQ(g->GroupDragDrop->parent()->localScale(), (Vec3{1, 1, 1}));
}

// The slot count rises just for the first Classic completion, whereas FirstLevelStart goes from 1
// to 2 in all four rows, replays included.
TEST(CompletionRecording, FirstCompletionsRaiseTheirCountersAndTheDailyLevel) {
  struct Case {
    const char* what;
    GameModes mode;
    int unlocked;         // the mode's unlocked level: level 1 is a replay when above 1
    int coins;
    int ddCount;          // "DDSlotLevelCompleteCount" afterwards
    int firstLevelStart;  // "FirstLevelStart" afterwards (1 before)
    int unlockedAfter;
  } cases[] = {
      {"a first Classic completion", GameModes::ClassicMode, 1, 5, 1, 2, 2},
      {"a replayed Classic level", GameModes::ClassicMode, 3, 0, 0, 2, 3},
      {"a first Expert completion", GameModes::ExpertMode, 1, 7, 0, 2, 2},
      {"a replayed Expert level", GameModes::ExpertMode, 4, 0, 0, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelWindowWorld w;
    // Expert boards are read from a folder of their own, so the file has to be where the mode
    // looks for it.
    const std::string folder = c.mode == GameModes::ExpertMode ? "RotateLevels" : "Levels";
    w.PersistentLevel(folder, "1", WriteLevelFile(test::BoardContent({"02:aa 13:bb"})));
    if (c.mode == GameModes::ExpertMode) w.profile->SetExpertLastUnlockLevel(c.unlocked);
    else w.profile->SetClassicLastUnlockLevel(c.unlocked);
    w.store->SetInt(keys::FirstLevelStart, 1);
    const int coins = w.profile->GetTotalCoin();
    Gameplay* g = w.Open(1, c.mode);
    ASSERT_TRUE(w.WaitReady(g));
    Place(w, g, 0);
    Place(w, g, 1);
    g->checkLevelCompleted();
    w.Advance(3.2);
    EXPECT_EQ(w.Top(), "LevelCompletedPopupAB");
    EXPECT_EQ(w.profile->GetTotalCoin(), coins + c.coins);
    EXPECT_EQ(w.store->GetInt(keys::DDSlotLevelCompleteCount, 0), c.ddCount);
    EXPECT_EQ(w.store->GetInt(keys::FirstLevelStart, 0), c.firstLevelStart);
    EXPECT_EQ(w.profile->GetLastUnlockLevel(c.mode), c.unlockedAfter);
    // The gift flag goes with the payment: set when coins were paid, clear on a replay.
    EXPECT_EQ(g->isGiftAchieved, c.coins > 0);
  }
}

TEST(CompletionRecording, TheDailyChallengePaysItsDifficultysCoinsAndMovesToItsNextLevel) {
  LevelWindowWorld w;
  w.PersistentLevel("DailyChallangeLevels/2", "1", WriteLevelFile(test::BoardContent({"02:aa 13:bb"})));
  const int coins = w.profile->GetTotalCoin();
  // In this mode the first argument is the difficulty and not a level number: 2 selects the folder
  // written above, whose file "1" is the level to play.
  Gameplay* g = w.Open(2, GameModes::DailyChallangeMode);
  ASSERT_TRUE(w.WaitReady(g));
  const int daily = w.profile->DailyChallangeLevel();
  Place(w, g, 0);
  Place(w, g, 1);
  g->checkLevelCompleted();
  w.Advance(0.6);
  EXPECT_EQ(w.profile->GetTotalCoin(), coins + 20);  // "10,20,30" at difficulty 2
  EXPECT_EQ(SavedRecord(w)._DailyChallangeLevel, daily + 1);  // saved with the coins
  w.Advance(2.6);
  EXPECT_EQ(w.Top(), "LevelCompletedPopupAB");
  // Each difficulty keeps its own next level: medium moves from 1 to 2 while easy stays at 1.
  EXPECT_EQ(w.store->GetInt(keys::DCMediumLevel, 1), 2);
  EXPECT_EQ(w.store->GetInt(keys::DCEasyLevel, 1), 1);
}

TEST_F(CompletionWindow, HomeFromThePopupClosesTheLevel) {
  for (int k = 0; k < 3; ++k) Place(w, g, k);
  g->checkLevelCompleted();
  w.Advance(3.2);
  ASSERT_EQ(w.Top(), "LevelCompletedPopupAB");
  ASSERT_TRUE(w.RunUntil([] { return InputController::canInput(); }));
  LevelCompletedPopupAB::Instance()->NothanksBtn->GetComponent<Button>()->Invoke();
  w.Advance(0.5);
  EXPECT_EQ(w.Top(), "MainMenu");
  // The popup and the level under it are both gone; a leftover level would make this 2.
  EXPECT_EQ(w.stack->WindowsTopFirst().size(), 1u);
}

TEST_F(CompletionWindow, ResetSendsEveryPlacedGroupBackToTheTray) {
  Place(w, g, 0);
  Place(w, g, 2);
  g->usedHintPowerList.push_back("Group_2");  // placed by the hint: not a hint candidate again
  // Emptied so that whatever the list holds afterwards was put there by the reset.
  g->HintPowerList.clear();
  g->checkLevelCompleted();
  // The reset button is off until a check has found the board unsolved, so that check has to run
  // first.
  w.Advance(0.6);
  ASSERT_TRUE(ResetInteractable(g));
  const std::vector<int> accuracy = g->level->GroupAccuracyList;
  g->OnResetButtonClick();
  EXPECT_FALSE(InputController::canInput());
  // The cells are freed and the drag layer is emptied early, while the groups may still be on
  // their way back to the tray.
  w.Advance(0.25);
  EXPECT_EQ(g->GroupDragDrop->childCount(), 0u);
  EXPECT_FALSE(ResetInteractable(g));
  for (const auto& p : g->level->listOfPieces) {
    EXPECT_EQ(p->setPieceId, -1) << p->pieceId;
    EXPECT_FALSE(p->setDone) << p->pieceId;
    EXPECT_EQ(p->ColliderId, -1) << p->pieceId;
  }
  EXPECT_TRUE(g->groupHolderTransform->Find("Group_0/Holder")->activeSelf());
  EXPECT_TRUE(g->groupHolderTransform->Find("Group_2/Holder")->activeSelf());
  // Group_0 becomes a hint candidate again, but Group_2 does not, because it is in the used list.
  EXPECT_EQ(g->HintPowerList, (std::vector<std::string>{"Group_0"}));
  w.Advance(1.5);
  // Every group back at its slot at the tray scale; the accuracy record is kept.
  for (const Handle<GameObject>& h : g->groupHolderTransformList) {
    GameObject* group = h.Get();
    GameObject* slot = g->groupHolderBack->Find(group->name());
    const Vec2 d = RectTransform::Of(group)->anchoredPosition() - RectTransform::Of(slot)->anchoredPosition();
    // A squared distance of at most 4 allows 2 units of difference from the slot.
    EXPECT_LE(d.x * d.x + d.y * d.y, 4.0f) << group->name();
    EXPECT_NEAR(group->localScale().x, g->level->scaleValue, 1e-3f) << group->name();
    EXPECT_FALSE(slot->activeSelf());
  }
  // If the reset cleared the record, a player could wipe out misplaced groups and still score 100.
  EXPECT_EQ(g->level->GroupAccuracyList, accuracy);
  EXPECT_TRUE(g->canGamePlayInput);
}

// Each half closes one way in. The gate stays shut for 1.0 s and 1.3 s pass before the second
// half, so there only the popup on top can stop the reset.
TEST_F(CompletionWindow, ResetIsIgnoredWithTheGateClosedOrAnotherWindowOnTop) {
  Place(w, g, 0);
  InputController::DisableInputForDelay(1.0f);
  g->OnResetButtonClick();
  w.Advance(0.3);
  EXPECT_EQ(g->GroupDragDrop->childCount(), 1u);
  w.Advance(1.0);
  w.stack->SpawnUIScreen("PausePopup", false, true);
  g->OnResetButton();
  w.Advance(0.3);
  EXPECT_EQ(g->GroupDragDrop->childCount(), 1u);
}

TEST_F(CompletionWindow, PauseButtonReleasesTheHeldGroupAndOpensThePausePopup) {
  int released = 0;
  // Replaces the window's own handler with a counter, to show that the held group is released
  // exactly once.
  g->releaseHeldGroup = [&] { ++released; };
  g->OnPausePlay();
  // Looking at 0.1 s and 0.3 s shows that the popup opens after a short delay and not at the
  // press.
  w.Advance(0.1);
  EXPECT_EQ(w.Top(), "Gameplay");
  w.Advance(0.2);
  EXPECT_EQ(w.Top(), "PausePopup");
  EXPECT_EQ(released, 1);
  // While the popup is shown the game is paused; closing it resumes.
  EXPECT_TRUE(Constants::isGamePause);
  w.stack->OnBackButtonPressed(true);
  w.Advance(0.5);
  EXPECT_EQ(w.Top(), "Gameplay");
  EXPECT_FALSE(Constants::isGamePause);
}

// The first row opens the popup; each later row changes one condition, and that alone must keep it
// closed.
TEST_F(CompletionWindow, LeavingTheAppPausesOnlyWhenItMay) {
  struct Case {
    const char* what;
    int firstHelpDone;
    bool match, video, help, completed;
    bool opens;
  } cases[] = {
      {"in play", 1, false, false, false, false, true},
      {"before the first-level tutorial started", 0, false, false, false, false, false},
      {"in a match", 1, true, false, false, false, false},
      {"during a rewarded video", 1, false, true, false, false, false},
      {"during a tutorial step", 1, false, false, true, false, false},
      {"after completion", 1, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    // Every condition is set anew in each row, so nothing carries over from the row before.
    w.store->SetInt(keys::FisrttimeHelpDone, c.firstHelpDone);
    w.profile->SetGameType(c.match ? GameType::MultiplayerMode : GameType::NormalMode);
    g->IsVideoWatching = c.video;
    g->helpAvailable = c.help;
    g->levelCompleted = c.completed;
    // Set beforehand so that clearing it on resume can be seen.
    g->showingInterstitial = true;
    OrientationDetector::OnAppPauseResumeHandle.Raise(false);  // resuming opens nothing
    EXPECT_FALSE(g->showingInterstitial) << c.what;
    EXPECT_EQ(w.Top(), "Gameplay") << c.what;
    OrientationDetector::OnAppPauseResumeHandle.Raise(true);
    w.Step();
    EXPECT_EQ(w.Top(), c.opens ? "PausePopup" : "Gameplay") << c.what;
    // The next row expects the level on top, so an opened popup is closed first.
    if (w.Top() == "PausePopup") {
      w.stack->OnBackButtonPressed(true);
      w.Advance(0.5);
    }
  }
  w.profile->SetGameType(GameType::NormalMode);
}

// The count goes 1 at once, 3 after two seconds, and stays at 3 through the pause and the covered
// stretch. It reaches 4 one second after the popup closes and stops for good at completion.
TEST_F(CompletionWindow, TheLevelClockCountsPlaySecondsOnly) {
  w.profile->GameStartTime = 0;
  g->StartLevelClock();
  w.Step();
  EXPECT_EQ(w.profile->GameStartTime, 1);  // the first tick at once
  w.Advance(2.0);
  EXPECT_EQ(w.profile->GameStartTime, 3);
  Gameplay::PauseGame();
  w.Advance(2.0);
  EXPECT_EQ(w.profile->GameStartTime, 3);
  Gameplay::ResumeGame();
  w.stack->SpawnUIScreen("PausePopup", false, true);  // covered: the clock stands still
  // Opening the popup pauses the game, so it is resumed again here; what holds the clock now is
  // just the window on top.
  Gameplay::ResumeGame();
  w.Advance(2.0);
  EXPECT_EQ(w.profile->GameStartTime, 3);
  w.stack->OnBackButtonPressed(true);
  w.Advance(1.05);
  EXPECT_EQ(w.profile->GameStartTime, 4);
  for (int k = 0; k < 3; ++k) Place(w, g, k);
  g->checkLevelCompleted();
  w.Advance(0.6);
  ASSERT_TRUE(g->isLevelCompleted());
  EXPECT_FALSE(g->IsLevelClockRunning());
  // Read after completion and not fixed in advance, because the clock may tick once more before
  // the check.
  const int atEnd = w.profile->GameStartTime;
  w.Advance(2.0);
  EXPECT_EQ(w.profile->GameStartTime, atEnd);
}

TEST(CompletionDeveloper, TheButtonsShowOnlyWithTheDeveloperSwitch) {
  for (bool developer : {false, true}) {
    // Set before the world is built, so the window is created with the switch already in its final
    // state.
    Constants::difficultyGUI = developer;
    LevelWindowWorld w;
    w.PersistentBoard(1, {"02:aa 13:bb"});
    Gameplay* g = w.Open(1);
    ASSERT_TRUE(w.WaitReady(g));
    EXPECT_EQ(g->DeveloperButtons->activeInHierarchy(), developer);
    // Called in both rounds: hiding the button is not enough, and the handler itself must do
    // nothing without the switch. With it, the popup comes within 0.3 s and no group needs
    // placing.
    g->OnLevelCompleteButtonPressed();
    w.Advance(0.3);
    EXPECT_EQ(w.Top(), developer ? "LevelCompletedPopupAB" : "Gameplay");
    EXPECT_EQ(g->isLevelCompleted(), developer);
  }
  Constants::difficultyGUI = false;
}

// The blocks keep the two worlds apart: the first is gone before the second is built.
TEST(CompletionDeveloper, FailOpensTheFailedPopupAndCompleteCallRaisesEvenAReplay) {
  Constants::difficultyGUI = true;
  {
    LevelWindowWorld w;
    w.PersistentBoard(1, {"02:aa 13:bb"});
    Gameplay* g = w.Open(1);
    ASSERT_TRUE(w.WaitReady(g));
    g->OnLevelFailButtonPressed();
    w.Advance(0.3);
    EXPECT_EQ(w.Top(), "LevelFailedPopupAB");
  }
  {
    LevelWindowWorld w;
    w.PersistentBoard(1, {"02:aa 13:bb"});
    w.profile->SetClassicLastUnlockLevel(3);
    const int coins = w.profile->GetTotalCoin();
    const int last = w.profile->LastUnlockLevel();
    Gameplay* g = w.Open(1);
    ASSERT_TRUE(w.WaitReady(g));
    ASSERT_TRUE(g->isPreviousLevel);
    // No group is placed and the level is a replay, yet the unlocked level goes from 3 to 4 while
    // the coins stay as they were.
    g->OnLevelCompleteCallPressed();
    w.Advance(0.1);
    const UserProfileData saved = SavedRecord(w);
    EXPECT_EQ(saved._TotalCoins, coins);
    EXPECT_EQ(saved._ClassicLastUnlockLevel, 4);
    EXPECT_EQ(saved._LastUnlockLevel, last + 1);
    // Unlike the complete button, this call runs the full timeline, so the popup is looked for at
    // 3.1 s.
    w.Advance(3.0);
    EXPECT_EQ(w.Top(), "LevelCompletedPopupAB");
  }
  Constants::difficultyGUI = false;
}

}  // namespace
}  // namespace pel
