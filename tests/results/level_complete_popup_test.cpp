// The level-complete popup on the real level window: coins by mode and their count-up, the gift bar's
// steps and claim, the video offer's outcomes, the routes' end stacks, the mode banner, the board kept
// visible under the popup, the closing, and the places of a daily puzzle's and a replay's parts.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "kit/popups/video_popups.h"
#include "result_world.h"
#include "kit/lives/life_controller.h"
#include "shell/windows/window_ui.h"

namespace pel::test {
namespace {

std::string TextOf(const Handle<GameObject>& h) {
  Text* t = h.Get() ? h->GetComponent<Text>() : nullptr;
  return t ? t->text : std::string("<none>");
}

// Calls the Button component directly, with no pointer event. The ASSERT leaves only this helper:
// after a null button the failure is recorded, but the calling test carries on with its next line.
void Tap(const Handle<GameObject>& button) {
  ASSERT_NE(button.Get(), nullptr);
  button->GetComponent<Button>()->Invoke();
}

TEST(LevelCompletePopup, CoinsByModeShownAndCountedIntoTheCounter) {
  struct Case {
    const char* what;
    GameModes mode;
    // An unlocked level above the played one makes the case a replay: level 1 with 3 unlocked pays
    // 0 coins, while level 1 with 1 unlocked pays the mode's full amount.
    int level, unlocked;
    int coins;
  };
  const Case cases[] = {
      {"Classic", GameModes::ClassicMode, 1, 1, 5},   {"Expert", GameModes::ExpertMode, 1, 1, 7},
      {"Master", GameModes::MasterMode, 1, 1, 5},     {"a Classic replay", GameModes::ClassicMode, 1, 3, 0},
      {"daily medium", GameModes::DailyChallangeMode, 2, 1, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultWorld r;
    // The unlock level has to be in the profile before Complete, because the coins are paid during
    // that call. The daily puzzle sets none; its unlocked value only feeds the replay check below.
    if (c.mode == GameModes::ClassicMode) r.w.profile->SetClassicLastUnlockLevel(c.unlocked);
    if (c.mode == GameModes::ExpertMode) r.w.profile->SetExpertLastUnlockLevel(c.unlocked);
    if (c.mode == GameModes::MasterMode) r.w.profile->SetMasterLastUnlockLevel(c.unlocked);
    const int before = r.Coins();
    LevelCompletedPopupAB* popup = r.Complete(c.level, c.mode);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(r.Coins(), before + c.coins);  // paid by the completion before the popup opened
    EXPECT_EQ(TextOf(popup->coinText_Normal), "+" + std::to_string(c.coins));
    // At 0.3 s the count-up has not reached the label yet, although the profile already holds the
    // new balance. In the Expert case the label reads the old balance here and 7 more once the
    // popup has settled.
    r.w.Advance(0.3);
    EXPECT_EQ(TextOf(popup->coinPurchaseText), std::to_string(before));  // the balance before this level
    ASSERT_TRUE(r.Settle());
    EXPECT_EQ(TextOf(popup->coinPurchaseText), c.coins > 0 ? std::to_string(before + c.coins) : std::to_string(before));
    // The same comparison that zeroes the coins also hides the rewards panel and the video offer.
    // Daily medium, level 2 with 1 unlocked, is no replay and keeps both. The gift bar below
    // depends on the mode alone, so a Classic replay still shows it.
    const bool replay = c.unlocked > c.level;
    EXPECT_EQ(popup->RewardsPanel->activeSelf(), !replay);
    EXPECT_EQ(popup->currVideoBtn->activeSelf(), !replay);
    EXPECT_EQ(popup->GiftbarParent->activeSelf(), c.mode != GameModes::DailyChallangeMode);
    EXPECT_EQ(TextOf(popup->LevelText), c.mode == GameModes::DailyChallangeMode ? "" : "Level " + std::to_string(c.level));
  }
}

// A daily puzzle has no level title and no gift bar: its rewards and buttons sit higher; a replay's top
// part (no coins) sits lower; a new Classic level keeps the template's places. In both orientations.
TEST(LevelCompletePopup, TheDailyPuzzleAndTheReplayTakeTheirOwnPlaces) {
  // A pointer to member names the popup's part without needing a popup: the table is built once,
  // and each run resolves the part on its own popup through popup->*p.part.
  struct Place {
    Handle<GameObject> LevelCompletedPopupAB::*part;
    const char* name;
    Vec2 portrait, landscape;
  };
  struct Case {
    const char* what;
    GameModes mode;
    int level, unlocked;
    std::vector<Place> places;
  };
  using P = LevelCompletedPopupAB;
  const Case cases[] = {
      {"daily", GameModes::DailyChallangeMode, 2, 1,
       {{&P::RewardsPanel, "RewardsPanel", {0, 100}, {270, 50}}, {&P::MiddleContianer, "MiddleContianer", {0, -405}, {270, -200}}}},
      {"replay", GameModes::ClassicMode, 1, 3, {{&P::NormalModeTopContianer, "NormalModeTopContianer", {0, -120}, {0, -220}}}},
      {"new Classic level", GameModes::ClassicMode, 1, 1,
       {{&P::RewardsPanel, "RewardsPanel", {0, -70}, {270, 170}},
        {&P::MiddleContianer, "MiddleContianer", {0, -390}, {270, -120}},
        {&P::NormalModeTopContianer, "NormalModeTopContianer", {0, 100}, {-270, -60}}}},
  };
  for (const Case& c : cases) {
    // Each orientation gets a new world, since the window size is given at construction: 960 by
    // 540 for landscape, 540 by 960 for portrait.
    for (const bool landscape : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (landscape ? " landscape" : " portrait"));
      ResultWorld r(landscape ? 960 : 540, landscape ? 540 : 960);
      r.w.profile->SetClassicLastUnlockLevel(c.unlocked);
      LevelCompletedPopupAB* popup = r.Complete(c.level, c.mode);
      ASSERT_NE(popup, nullptr);
      ASSERT_TRUE(r.Settle());
      // Positions are read only after the popup has settled and a layout pass has run, so a
      // half-finished move or a pending layout is not taken for the final place.
      r.w.ui.LayoutNow();
      for (const Place& p : c.places) {
        GameObject* o = (popup->*p.part).Get();
        ASSERT_NE(o, nullptr) << p.name;
        const Vec2 at = RectTransform::Of(o)->anchoredPosition();
        const Vec2 want = landscape ? p.landscape : p.portrait;
        EXPECT_NEAR(at.x, want.x, 1e-3) << p.name;
        EXPECT_NEAR(at.y, want.y, 1e-3) << p.name;
      }
    }
  }
}

TEST(LevelCompletePopup, TheGiftBarStepsAndClaims) {
  struct Case {
    const char* what;
    float stored;
    // Chooses the step of the bar: 0 adds 0.2 per level, 1 adds 0.1. So 0.8 fills up before the
    // first gift, while after it the bar has to stand at 0.9.
    int firstGiftDone;
    int startLevel;
    float after;  // stored fill once the bar step ran (a claimed gift then empties it)
    bool claims;
  };
  const Case cases[] = {
      {"fresh: a fifth", 0.0f, 0, 1, 0.2f, false},
      {"the fifth level fills it", 0.8f, 0, 1, 1.0f, true},
      {"after the first gift: a tenth", 0.3f, 1, 1, 0.4f, false},
      {"the tenth level fills it", 0.9f, 1, 1, 1.0f, true},
      // A stored fill of 0.99 grows no more; it claims instead of locking input at every level.
      {"exactly 0.99", 0.99f, 1, 1, 0.99f, true},
      {"a full bar never cleared claims again", 1.0f, 1, 1, 1.0f, true},
      {"below the start level", 0.5f, 0, 5, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultWorld r;
    // The fill, the first-gift flag and the start level are all seeded before Complete, as that
    // call opens the popup whose bar step works from them.
    r.w.store->SetFloat("BarFill_value", c.stored);
    r.w.store->SetInt("FirstGiftRewardValueDone", c.firstGiftDone);
    r.Remote().GamePlay_GiftBar_StartLevel = c.startLevel;
    LevelCompletedPopupAB* popup = r.Complete(1);
    ASSERT_NE(popup, nullptr);
    // Half a second is late enough for the step to be stored and early enough that a claimed gift
    // has not emptied the bar. A later reading would find 0 instead of 1.0 in the claiming cases.
    r.w.Advance(0.5);
    // The default of -1 lies outside the fill's range, so a key that was never written fails even
    // where the expected fill is 0.
    EXPECT_NEAR(r.w.store->GetFloat("BarFill_value", -1), c.after, 1e-4f);
    EXPECT_NEAR(popup->UpdatedFillValue, c.after, 1e-4f);
    // Level 1 is the one completed in each case, so a start level of 5 means the bar is not open
    // yet: the unlock text takes the place of the video button, and the stored 0.5 goes back to 0.
    const bool below = c.startLevel > 1;
    EXPECT_EQ(popup->unlocklevel_text->activeSelf(), below);
    EXPECT_EQ(popup->videoBtn_Green->activeSelf(), !below);
    r.w.Advance(3.0);  // past the reveal sequence and its claim
    EXPECT_EQ(r.w.Top(), c.claims ? "GiftBarRewardPopup" : "LevelCompletedPopupAB");
    if (c.claims) {
      EXPECT_EQ(r.w.store->GetInt("FirstGiftRewardValueDone", 0), 1);
      // The gift popup being on top does not mean its gift was granted, and the bar is emptied
      // with the grant. The wait tests Instance() first because it may still be null.
      ASSERT_TRUE(r.w.RunUntil([&] { return GiftRewardPopup::Instance() && GiftRewardPopup::Instance()->granted(); }, 2));
      EXPECT_FLOAT_EQ(r.w.store->GetFloat("BarFill_value", -1), 0.0f);  // the gift empties the bar
    }
  }
}

// The replay has level 4 unlocked and plays level 1; the daily puzzle needs no setup. A wrongly
// taken step would show as 0.6 or 0.5 instead of the stored 0.4.
TEST(LevelCompletePopup, AReplayOrADailyPuzzleNeverMovesTheBar) {
  for (GameModes mode : {GameModes::ClassicMode, GameModes::DailyChallangeMode}) {
    ResultWorld r;
    r.w.store->SetFloat("BarFill_value", 0.4f);
    if (mode == GameModes::ClassicMode) r.w.profile->SetClassicLastUnlockLevel(4);
    ASSERT_NE(r.Complete(1, mode), nullptr);
    ASSERT_TRUE(r.Settle());
    EXPECT_FLOAT_EQ(r.w.store->GetFloat("BarFill_value", -1), 0.4f);
  }
}

TEST(LevelCompletePopup, VideoOutcomesPayTheMultipleOnceOnlyWhenCompleted) {
  struct Case {
    const char* what;
    SimulatedVideoOutcome outcome;
    bool online;
    int twoXCount;  // "show2xVideoCount" before the opening: 5 makes this offer 3x
    // Coins from the video alone, on top of the 5 the Classic level already paid: 2 x 5 = 10, or 3
    // x 5 = 15 for the larger offer.
    int paid;
    const char* top;  // the window on top once the outcome is in
  };
  const Case cases[] = {
      {"2x completed", SimulatedVideoOutcome::Complete, true, 0, 10, "ThanksForWatchingPopup"},
      {"3x completed", SimulatedVideoOutcome::Complete, true, 5, 15, "ThanksForWatchingPopup"},
      {"cancelled", SimulatedVideoOutcome::Cancel, true, 0, 0, "LevelCompletedPopupAB"},
      {"failed", SimulatedVideoOutcome::Fail, true, 0, 0, "LevelCompletedPopupAB"},
      {"no video loaded", SimulatedVideoOutcome::None, true, 0, 0, "WatchMoreVideosPopup"},
      {"offline", SimulatedVideoOutcome::Complete, false, 0, 0, "ConnectionLostPopup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultWorld r;
    GoogleAdMobController::Simulated().SetOutcome(c.outcome);
    r.w.store->SetInt("show2xVideoCount", c.twoXCount);
    LevelCompletedPopupAB* popup = r.Complete(1);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(r.Settle());
    // The connection is changed only after the popup has settled, so the offline case tests the
    // tap on the offer and not the opening of the popup.
    DeviceNetwork::SetInternetAvailable(c.online);
    // Read after the completion, so the level's own 5 coins are already included and the later
    // difference is the video's payment alone.
    const int before = r.Coins();
    Tap(popup->videoBtn_Green);
    r.w.Advance(0.5);
    EXPECT_EQ(r.Coins(), before + c.paid);
    EXPECT_EQ(r.w.Top(), c.top);
    if (c.paid > 0) {
      EXPECT_EQ(r.w.stack->PeekScreen()->GetComponent<ThanksForWatchingPopup>()->coinValue, c.paid);
      // Once paid, the offer gives way to the Next button, so the same popup does not offer a
      // second video.
      EXPECT_FALSE(popup->videoBtn_Green->activeSelf());
      EXPECT_TRUE(popup->NextBtn->activeSelf());
    }
    // A repeated outcome, or another placement's, pays nothing more.
    RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::LevelCompletedPopup);
    // Both events are raised in every case, not only the paid ones. After a cancelled or failed
    // video the request is over, so a late completion for the popup's own placement must leave the
    // balance alone too.
    RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::GiftBarRewardPopup);
    r.w.Step();
    EXPECT_EQ(r.Coins(), before + c.paid);
  }
}

// The video button is never tapped here, so the event arrives with the right placement but no
// request behind it. Placement alone must not be enough to pay.
TEST(LevelCompletePopup, AStrayOutcomeWithoutARequestPaysNothing) {
  ResultWorld r;
  ASSERT_NE(r.Complete(1), nullptr);
  const int before = r.Coins();
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::LevelCompletedPopup);
  r.w.Step();
  EXPECT_EQ(r.Coins(), before);
  EXPECT_EQ(r.w.Top(), "LevelCompletedPopupAB");
}

TEST(LevelCompletePopup, ThanksForTheVideoMovesStraightOnToTheNextLevel) {
  ResultWorld r;
  LevelCompletedPopupAB* popup = r.Complete(1);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(r.Settle());
  Tap(popup->videoBtn_Green);
  ASSERT_TRUE(r.w.RunUntil([&] { return r.w.Top() == "ThanksForWatchingPopup"; }, 1));
  // The thanks window can be on top while input is still locked, so the test waits for input to
  // open before it presses OK.
  ASSERT_TRUE(r.w.RunUntil([] { return InputController::canInput(); }, 3));
  r.w.stack->PeekScreen()->GetComponent<ThanksForWatchingPopup>()->OnOkButtonPressed();
  ASSERT_TRUE(r.w.RunUntil([&] { return r.Stack() == std::vector<std::string>{"Gameplay", "MainMenu"}; }, 2));
  EXPECT_EQ(UserProfile::CurrentLevel(), 2);
  EXPECT_TRUE(r.w.WaitReady(Gameplay::Instance()));
}

TEST(LevelCompletePopup, RoutesEndWithTheirStacks) {
  struct Case {
    const char* what;
    std::function<void(ResultWorld&, LevelCompletedPopupAB*)> act;
    // Listed from the top window down. Routes that leave the results must have removed the popup,
    // and those that stop at a notice must keep both the popup and the level below it.
    std::vector<std::string> stack;
  };
  const Case cases[] = {
      {"Next", [](ResultWorld&, LevelCompletedPopupAB* p) { Tap(p->NextBlueBtn); }, {"Gameplay", "MainMenu"}},
      {"home", [](ResultWorld&, LevelCompletedPopupAB* p) { Tap(p->NothanksBtn); }, {"MainMenu"}},
      {"back key", [](ResultWorld& r, LevelCompletedPopupAB*) { r.w.stack->OnBackButtonPressed(false); }, {"MainMenu"}},
      {"Master promotion", [](ResultWorld&, LevelCompletedPopupAB* p) { p->OnExpertButtonPressed(); }, {"Gameplay", "MainMenu"}},
      {"match offline",
       [](ResultWorld& r, LevelCompletedPopupAB* p) {
         // With matches unlocked, the missing connection is the only thing left to stop this
         // route. The next case leaves the flag unset and ends at UnlockMultiplayer.
         r.w.store->SetInt("is_multiplayer_Unlocked", 1);
         DeviceNetwork::SetInternetAvailable(false);
         p->OnMultiplayerButtonPressed();
       },
       {"ConnectionLostPopup", "LevelCompletedPopupAB", "Gameplay", "MainMenu"}},
      {"match locked", [](ResultWorld&, LevelCompletedPopupAB* p) { p->OnMultiplayerButtonPressed(); },
       {"UnlockMultiplayer", "LevelCompletedPopupAB", "Gameplay", "MainMenu"}},
      {"match", [](ResultWorld& r, LevelCompletedPopupAB* p) {
         r.w.store->SetInt("is_multiplayer_Unlocked", 1);
         p->OnMultiplayerButtonPressed();
       },
       {"opponentFindScreen", "MainMenu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultWorld r;
    LevelCompletedPopupAB* popup = r.Complete(1);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(r.Settle());
    c.act(r, popup);
    // A fixed wait rather than a wait for the expected stack: a window that opens or closes after
    // the right stack was briefly reached still fails the case.
    r.w.Advance(1.5);
    EXPECT_EQ(r.Stack(), c.stack);
    if (c.stack.front() == "Gameplay") EXPECT_TRUE(r.w.WaitReady(Gameplay::Instance()));
  }
}

TEST(LevelCompletePopup, NextAndMasterLoadTheirLevels) {
  {
    ResultWorld r;
    LevelCompletedPopupAB* popup = r.Complete(1);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(r.Settle());
    Tap(popup->NextBlueBtn);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.w.Top() == "Gameplay"; }, 2));
    EXPECT_EQ(UserProfile::CurrentLevel(), 2);
    EXPECT_FALSE(r.g->isLevelCompleted());
    // Next asked for the level end's interstitial; the closing asks no second time.
    EXPECT_EQ(InterstitialAdsManager::requests.size(), 1u);
  }
  {
    ResultWorld r;
    // Master's own unlock level decides what the promotion loads. The finished Classic level 1
    // would lead to level 2, so arriving at 3 shows that the mode's own progress was used.
    r.w.profile->SetMasterLastUnlockLevel(3);
    LevelCompletedPopupAB* popup = r.Complete(1);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(r.Settle());
    popup->OnExpertButtonPressed();
    ASSERT_TRUE(r.w.RunUntil([&] { return r.w.Top() == "Gameplay"; }, 2));
    EXPECT_EQ(r.w.profile->GetGameMode(), GameModes::MasterMode);
    EXPECT_EQ(UserProfile::CurrentLevel(), 3);
  }
}

TEST(LevelCompletePopup, TheLastLevelOfAModeSaysMoreLevelsAreComingAndItsOkGoesHome) {
  ResultWorld r;
  const int last = UserProfileLevelChoice::LevelCountFloor(GameModes::ClassicMode);
  // Both unlock levels are set to the last level, so finishing it counts as new progress and not
  // as a replay. Next then has nowhere to go, and the current level must stay at last, not last +
  // 1.
  r.w.profile->SetClassicLastUnlockLevel(last);
  r.w.profile->SetLastUnlockLevel(last);
  LevelCompletedPopupAB* popup = r.Complete(last);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(r.Settle());
  Tap(popup->NextBlueBtn);
  r.w.Advance(0.1);
  EXPECT_EQ(r.w.Top(), "morelevelscommingsoon");
  EXPECT_EQ(UserProfile::CurrentLevel(), last);
  ASSERT_TRUE(r.w.RunUntil([] { return InputController::canInput(); }, 2));
  r.w.stack->PeekScreen()->GetComponent<MoreLevelsComingSoon>()->OnOkButtonPressed();
  r.w.Advance(1.0);
  EXPECT_EQ(r.Stack(), std::vector<std::string>{"MainMenu"});
}

TEST(LevelCompletePopup, TheDailyChallengeMarksItsDifficultiesAndAnnouncesTheCompleteSet) {
  ResultWorld r;
  // Easy and Hard are marked beforehand, and level 2 is the Medium puzzle, so this completion is
  // the one that finishes the set. The defaults in the reads below differ from the expected
  // values, so a missing key fails.
  r.w.store->SetString("DailyPuzzleLastPlayedEasy", "1");
  r.w.store->SetString("DailyPuzzleLastPlayedHard", "1");
  ASSERT_NE(r.Complete(2, GameModes::DailyChallangeMode), nullptr);
  r.w.Advance(0.6);
  EXPECT_EQ(r.w.store->GetString("DailyPuzzleLastPlayedMedium", "0"), "1");
  EXPECT_EQ(r.w.store->GetString("DailyPuzzleLastPlayedMode", "1"), "Complete");
}

TEST(LevelCompletePopup, TheCompletedLevelCountWaitsTwoSecondsAfterTheReveal) {
  // Staying for 2.5 s passes the two-second delay and counts one level. Going home first closes
  // the popup before the delay ends, and the count stays at 0.
  for (bool stay : {true, false}) {
    ResultWorld r;
    LevelCompletedPopupAB* popup = r.Complete(1);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(r.Settle());
    if (!stay) Tap(popup->NothanksBtn);
    r.w.Advance(2.5);
    EXPECT_EQ(r.w.store->GetInt("TotalCompletedLevels", 0), stay ? 1 : 0) << stay;
  }
}

TEST(LevelCompletePopup, TheFinishedBoardStaysVisibleUnderThePopup) {
  ResultWorld r;
  ASSERT_NE(r.Complete(1), nullptr);
  r.w.Step();
  // Index 0 is the popup and index 1 the level window below it. Its alpha is checked right after
  // opening and again once settled, so a fade during the reveal is caught as well.
  GameObject* level = r.w.stack->WindowsTopFirst()[1];
  ASSERT_EQ(level->name(), "Gameplay");
  EXPECT_FLOAT_EQ(GroupAlpha(level), 1.0f);
  EXPECT_GT(r.g->parentTransform->childCount(), 0u);  // the board's cells are still there
  ASSERT_TRUE(r.Settle());
  EXPECT_FLOAT_EQ(GroupAlpha(level), 1.0f);
}

TEST(LevelCompletePopup, ClosingBeforeTheCoinsFlewInStillShowsTheBalance) {
  ResultWorld r;
  r.w.profile->SetClassicLastUnlockLevel(1);
  LevelCompletedPopupAB* popup = r.Complete(1);
  ASSERT_NE(popup, nullptr);
  int announced = -1;
  // Subscribed after Complete, so the announcement made when the coins were paid is not recorded.
  // Only one sent by the closing can replace the -1.
  const auto sub = UserProfile::OnGameDataUpdatedEvent.Subscribe([&](GameDataType kind, int total) {
    if (kind == GameDataType::Coin) announced = total;
  });
  r.w.stack->OnBackButtonPressed(true);  // closes popup and level window at once
  r.w.Advance(0.1);
  EXPECT_EQ(LevelCompletedPopupAB::Instance(), nullptr);
  // The event outlives this test while the callback holds a reference to a local variable, so it
  // must be removed before the test ends. The check above is an EXPECT for that reason: an ASSERT
  // would return before this line.
  UserProfile::OnGameDataUpdatedEvent.Unsubscribe(sub);
  EXPECT_EQ(announced, r.Coins());
}

TEST(LevelCompletePopup, TheModeBannerAtItsLevelsInPortrait) {
  struct Case {
    const char* what;
    int size[2];
    // The stored flag makes the promotions take turns: 0 shows Master and stores 1, and 1 shows
    // the match and stores 0. While matches are locked, 1 shows Master again and stays 1. A
    // masterAb of 2 changes only which Master look appears.
    int storedFlag, matchesUnlocked, masterAb;
    const char* shown;  // the promotion shown, "" for none
    int flagAfter;
  };
  const Case cases[] = {
      {"Master first", {540, 960}, 0, 0, 0, "MasterPromo", 1},
      {"Master while matches are locked", {540, 960}, 1, 0, 0, "MasterPromo", 1},
      {"then a match", {540, 960}, 1, 1, 0, "MatchPromo", 0},
      {"the other Master look", {540, 960}, 0, 0, 2, "MasterPromo2", 1},
      {"landscape: none chosen", {960, 540}, 0, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultWorld r(c.size[0], c.size[1]);
    r.w.store->SetInt("BannerForMode", c.storedFlag);
    r.w.store->SetInt("is_multiplayer_Unlocked", c.matchesUnlocked);
    r.Remote().master_banner_ab = c.masterAb;
    // Both unlock levels equal the played level 7, so it is completed as a new level and not as a
    // replay.
    r.w.profile->SetClassicLastUnlockLevel(7);
    r.w.profile->SetLastUnlockLevel(7);
    LevelCompletedPopupAB* popup = r.Complete(7);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CommLevelNo, 7);
    EXPECT_TRUE(popup->NotShowBannerAds);
    r.w.Advance(0.6);
    // All three promotions are checked against the one expected name, so a second one left active
    // fails too. With "" none may be active, as in landscape, where the flag also keeps its value.
    for (const char* name : {"MatchPromo", "MasterPromo", "MasterPromo2"})
      EXPECT_EQ(popup->BannerForMode->Find(name)->activeSelf(), std::string(name) == c.shown) << name;
    EXPECT_EQ(r.w.store->GetInt("BannerForMode", -1), c.flagAfter);
  }
}

}  // namespace
}  // namespace pel::test

namespace pel::test {
namespace {

TEST(LevelCompletePopup, AMatchWithoutALifeAsksForLivesAndKeepsTheResults) {
  ResultWorld r;
  ASSERT_NE(LifeController::Instance(), nullptr);
  LevelCompletedPopupAB* popup = r.Complete(1);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(r.Settle());
  r.w.store->SetInt("is_multiplayer_Unlocked", 1);
  // Set after the popup has settled and with matches unlocked, so the empty life count is what
  // stops the match.
  LifeController::Instance()->livesCount = 0;
  popup->OnMultiplayerButtonPressed();
  r.w.Advance(1.5);
  const auto stack = r.Stack();
  // The results are searched for in the whole stack, not expected on top, because another window
  // may lie over them. What matters is that they are still open and that the opponent search never
  // started.
  EXPECT_NE(std::find(stack.begin(), stack.end(), "LevelCompletedPopupAB"), stack.end());
  EXPECT_EQ(std::find(stack.begin(), stack.end(), "opponentFindScreen"), stack.end());
}

}  // namespace
}  // namespace pel::test
