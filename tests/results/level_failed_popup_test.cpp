// The level-failed popups on the real level window: the opening's labels and counter, every route's end
// stack, the video retry (only while the popup is on top, once per request), the interstitial's 1.5 s wait,
// and the older popup's layout switches and coin retry.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "result_world.h"
#include "results/failed/level_failed_popup.h"
#include "state/core/constants.h"
#include "state/profile/user_profile_data.h"

namespace pel::test {
namespace {

std::string TextOf(GameObject* o) {
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : std::string("<none>");
}

// The object must carry a Button. A null one is recorded as a failure and ends only this helper,
// so the calling test still runs its later checks.
void Tap(GameObject* button) {
  ASSERT_NE(button, nullptr);
  button->GetComponent<Button>()->Invoke();
}

// The developer switch on for the world's life (the fail button is a developer button).
struct DeveloperSwitch {
  DeveloperSwitch() { Constants::difficultyGUI = true; }
  // The retry flag is cleared here too: a paid video retry leaves it true, and the next row would
  // then start with the extra time already granted.
  ~DeveloperSwitch() {
    Constants::difficultyGUI = false;
    Constants::isRetryTimeAdd = false;
  }
};

// Opens `level` of `mode` and fails it with the developer button: the popup on top, or null.
LevelFailedPopupAB* Fail(ResultWorld& r, int level = 1, GameModes mode = GameModes::ClassicMode) {
  // The board is stored before the level opens, in the folder of the same mode and under the
  // level's number, so that Open has a file to load.
  r.w.PersistentLevel(LevelFolder(mode, level), std::to_string(level), WriteLevelFile(BoardContent({"02:aa 13:bb"})));
  r.g = r.w.Open(level, mode);
  // r.g is set even when the result is null; callers assert on the returned popup before they use
  // either.
  if (!r.g || !r.w.WaitReady(r.g)) return nullptr;
  r.g->OnLevelFailButtonPressed();
  // The popup is not expected in the same frame as the press, so the world runs until it is on top
  // or the limit of 2 is reached.
  if (!r.w.RunUntil([&] { return r.w.Top() == "LevelFailedPopupAB"; }, 2)) return nullptr;
  return LevelFailedPopupAB::Instance();
}

// Paths start below the popup's root object, hence the SafeArea/MainContent prefix in the calls.
// The base type lets one helper take either popup.
GameObject* Find(LevelFailedPopupBase* p, const char* path) { return p->gameObject()->Find(path); }

TEST(LevelFailedPopup, OpeningNamesTheLevelAndTheExtraSecondsAndCountsAnAttempt) {
  struct Case {
    const char* what;
    int remoteSeconds;
    const char* retry;
  };
  // The label follows the remote number but stops at zero: 45 reads "+45 s", while -5 reads "+0 s"
  // and not "+-5 s".
  const Case cases[] = {{"default", 30, "Retry with +30 s"}, {"remote 45", 45, "Retry with +45 s"}, {"negative names none", -5, "Retry with +0 s"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the world, so it is destroyed after it and the switch stays on for as long
    // as the world lives.
    DeveloperSwitch dev;
    ResultWorld r;
    // Set before the popup opens, because the label is checked as soon as it is on top.
    r.Remote().LevelFail_ExtraTime_WatchVideo_ExpertMode = c.remoteSeconds;
    // The counter is static and may already hold earlier openings, so the check is for a rise of
    // one and not for a fixed number.
    const int attempts = AdsAttemptCounter::attemptCount;
    LevelFailedPopupAB* popup = Fail(r, 3);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(AdsAttemptCounter::attemptCount, attempts + 1);
    EXPECT_EQ(TextOf(popup->LevelFailTital.Get()), "LEVEL 3");
    EXPECT_TRUE(popup->VideoBtnUsed->activeSelf());
    EXPECT_EQ(TextOf(popup->VideoBtnUsed->Find("retryText")), c.retry);
    // The failed level's data goes 0.2 s after opening: the level is no longer marked completed.
    EXPECT_TRUE(r.g->isLevelCompleted());
    r.w.Advance(0.3);
    EXPECT_FALSE(r.g->isLevelCompleted());
    // Read a second time because the level's data has gone by now; the clearing must leave the
    // label as it was.
    EXPECT_EQ(TextOf(popup->VideoBtnUsed->Find("retryText")), c.retry);
  }
}

TEST(LevelFailedPopup, RoutesEndWithTheirStacks) {
  struct Case {
    const char* what;
    std::function<void(ResultWorld&, LevelFailedPopupAB*)> act;
    // Window names from the top of the stack down.
    std::vector<std::string> stack;
    bool reloads;  // the same level number started again in the same level window
    GameModes modeAfter;
  };
  const Case cases[] = {
      {"retry", [](ResultWorld&, LevelFailedPopupAB* p) { Tap(Find(p, "SafeArea/MainContent/ButtonColumn/btnTryAgain")); },
       {"Gameplay", "MainMenu"}, true, GameModes::ExpertMode},
      {"home", [](ResultWorld&, LevelFailedPopupAB* p) { Tap(Find(p, "SafeArea/MainContent/btnHome")); }, {"MainMenu"}, false,
       GameModes::ExpertMode},
      {"back key before any button", [](ResultWorld& r, LevelFailedPopupAB*) { r.w.stack->OnBackButtonPressed(false); },
       {"MainMenu"}, false, GameModes::ExpertMode},
      {"classic", [](ResultWorld&, LevelFailedPopupAB* p) { Tap(Find(p, "SafeArea/MainContent/ButtonColumn/btnClassic")); },
       {"Gameplay", "MainMenu"}, true, GameModes::ClassicMode},
      {"match", [](ResultWorld&, LevelFailedPopupAB* p) { Tap(Find(p, "SafeArea/MainContent/ButtonColumn/btnMultiplayer")); },
       {"opponentFindScreen", "MainMenu"}, false, GameModes::ExpertMode},
      {"match offline",
       [](ResultWorld&, LevelFailedPopupAB* p) {
         // The network goes only after the popup is open, so the level itself loads online and
         // just the button meets the lost connection.
         DeviceNetwork::SetInternetAvailable(false);
         Tap(Find(p, "SafeArea/MainContent/ButtonColumn/btnMultiplayer"));
       },
       {"ConnectionLostPopup", "LevelFailedPopupAB", "Gameplay", "MainMenu"}, false, GameModes::ExpertMode},
      {"coins", [](ResultWorld&, LevelFailedPopupAB* p) { Tap(Find(p, "SafeArea/MainContent/btnAddCoin")); },
       {"CoinShopPopup", "LevelFailedPopupAB", "Gameplay", "MainMenu"}, false, GameModes::ExpertMode},
      {"video retry", [](ResultWorld&, LevelFailedPopupAB* p) { Tap(p->videobtn_Green.Get()); }, {"Gameplay", "MainMenu"}, true,
       GameModes::ExpertMode},
      {"video retry offline",
       [](ResultWorld&, LevelFailedPopupAB* p) {
         DeviceNetwork::SetInternetAvailable(false);
         Tap(p->videobtn_Green.Get());
       },
       {"ConnectionLostPopup", "LevelFailedPopupAB", "Gameplay", "MainMenu"}, false, GameModes::ExpertMode},
      {"video retry without a video",
       [](ResultWorld&, LevelFailedPopupAB* p) {
         // With no video to offer, the request ends in another popup laid over this one; the
         // failed level stays beneath it and nothing reloads.
         GoogleAdMobController::Simulated().SetOutcome(SimulatedVideoOutcome::None);
         Tap(p->videobtn_Green.Get());
       },
       {"WatchMoreVideosPopup", "LevelFailedPopupAB", "Gameplay", "MainMenu"}, false, GameModes::ExpertMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeveloperSwitch dev;
    ResultWorld r;
    // Fail writes level 2 for Expert only. The "classic" route restarts the same number in Classic
    // mode, which needs a board of its own.
    r.w.PersistentLevel("Levels", "2", WriteLevelFile(BoardContent({"02:aa 13:bb"})));
    LevelFailedPopupAB* popup = Fail(r, 2, GameModes::ExpertMode);
    ASSERT_NE(popup, nullptr);
    r.w.Advance(0.8);  // past the opening's lock
    // Taken after the first load, so that only a load started by the route is counted.
    const int loads = r.g->loadsStarted;
    c.act(r, popup);
    r.w.Advance(1.5);
    EXPECT_EQ(r.Stack(), c.stack);
    EXPECT_EQ(r.w.profile->GetGameMode(), c.modeAfter);
    if (c.reloads) {
      // Exactly one more load: a route that started the level twice would fail here even though
      // its end stack looked right.
      EXPECT_EQ(r.g->loadsStarted, loads + 1);
      EXPECT_EQ(UserProfile::CurrentLevel(), 2);
      EXPECT_TRUE(r.w.WaitReady(Gameplay::Instance()));
      EXPECT_EQ(Gameplay::Instance(), r.g);  // the same level window
    }
    // The expectation hangs on the row's name, so renaming "video retry" in the table changes it.
    // A plain retry reloads as well but must not bring the extra seconds.
    EXPECT_EQ(Constants::isRetryTimeAdd, std::string(c.what) == "video retry");
  }
}

TEST(LevelFailedPopup, AVideoPaysOnlyForItsOwnRequestWhileThePopupIsOnTop) {
  struct Case {
    const char* what;
    // Whether the popup itself asked for a video before the completion is raised.
    bool requested;
    bool covered;  // the coin shop open over the popup when the video ends
    AdPlacement placement;
    bool retries;
  };
  // Each later row changes one condition of the first: the popup is covered, the placement
  // differs, or no request was made. Any one of these is enough to stop the retry.
  const Case cases[] = {
      {"own request on top", true, false, AdPlacement::LevelFailedPopup, true},
      {"covered by the coin shop", true, true, AdPlacement::LevelFailedPopup, false},
      {"another placement", true, false, AdPlacement::LevelCompletedPopup, false},
      {"never asked", false, false, AdPlacement::LevelFailedPopup, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeveloperSwitch dev;
    ResultWorld r;
    LevelFailedPopupAB* popup = Fail(r);
    ASSERT_NE(popup, nullptr);
    r.w.Advance(0.8);
    // A video that never closes by itself: the test raises its outcome.
    GoogleAdMobController::Simulated().SetOutcome(SimulatedVideoOutcome::None);
    if (c.requested) {
      GoogleAdMobController::Simulated().SetOutcome(SimulatedVideoOutcome::None);
      // The handler is called directly, without the button, to leave a request open whose outcome
      // the test can raise later.
      popup->OnVideoTryAgainButton();
      // The request finds no video and brings up this popup. Closing it puts the failed popup back
      // on top with its request still open, which the first row relies on.
      if (r.w.Top() == "WatchMoreVideosPopup") r.w.stack->OnBackButtonPressed(true);
      r.w.Step();
    }
    // Opened after the request, so the completion reaches a popup that asked for it but is no
    // longer on top.
    if (c.covered) r.w.stack->SpawnUIScreen("CoinShopPopup", false, true);
    const int loads = r.g->loadsStarted;
    RewardedAdListener::OnAdVideoCompleted.Raise(c.placement);
    r.w.Advance(1.0);
    EXPECT_EQ(Constants::isRetryTimeAdd, c.retries);
    EXPECT_EQ(r.g->loadsStarted, loads + (c.retries ? 1 : 0));
    // A repeated completion starts nothing more.
    if (c.retries) {
      RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::LevelFailedPopup);
      r.w.Advance(1.0);
      EXPECT_EQ(r.g->loadsStarted, loads + 1);
    }
  }
}

TEST(LevelFailedPopup, TheInterstitialFollowsOnlyAPopupOpenFor1point5Seconds) {
  struct Case {
    const char* what;
    double closeAfter;  // seconds after opening the back key closes the popup (< 0: left open)
    bool online;
    std::size_t requests;
  };
  const Case cases[] = {
      {"closed at 1.2 s", 1.2, true, 0}, {"left open", -1, true, 1}, {"closed at 1.7 s", 1.7, true, 1}, {"offline", -1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeveloperSwitch dev;
    ResultWorld r;
    LevelFailedPopupAB* popup = Fail(r);
    ASSERT_NE(popup, nullptr);
    // The list is static and may hold requests from earlier rows or from opening the level; from
    // here on it holds only what the popup causes.
    InterstitialAdsManager::requests.clear();
    // Switched after the popup has opened, so the offline row passes only if the network is looked
    // at later than the opening.
    DeviceNetwork::SetInternetAvailable(c.online);
    if (c.closeAfter > 0) {
      // The back key comes 0.05 s early, at 1.15 s or 1.65 s, which keeps the two rows on opposite
      // sides of the 1.5 s mark.
      r.w.Advance(c.closeAfter - 0.05);
      r.w.stack->OnBackButtonPressed(true);
    }
    r.w.Advance(2.5);
    // An assertion that stops the test, since the first element is read next and must exist.
    ASSERT_EQ(InterstitialAdsManager::requests.size(), c.requests);
    if (c.requests) {
      // A failed Classic level asks under the level-complete location, and with -1 in place of the
      // number of the level played.
      EXPECT_EQ(InterstitialAdsManager::requests[0].location, Ads_Location::ClassicLevelComplete);
      EXPECT_EQ(InterstitialAdsManager::requests[0].levelNo, -1);
    }
  }
}

// ---- the older popup, opened directly over a failed level

LevelFailedPopup* OpenOlder(ResultWorld& r) {
  r.w.PersistentLevel("Levels", "1", WriteLevelFile(BoardContent({"02:aa 13:bb"})));
  r.g = r.w.Open(1);
  if (!r.g || !r.w.WaitReady(r.g)) return nullptr;
  // No failure is played here, so the finished state is set by hand; the layout test later checks
  // that the popup leaves it alone.
  r.g->levelCompleted = true;
  r.w.stack->SpawnUIScreen("LevelFailedPopup", false, true);
  r.w.Advance(0.8);
  return LevelFailedPopup::Instance();
}

TEST(LevelFailedPopup, TheOlderPopupPlacesItsRetryPanelAndMatchButtonByItsSettings) {
  struct Case {
    const char* what;
    int abValue;
    int unlockedSetting, remoteUnlocked, enabled;
    // The retry panel's position among its siblings, which sets its order in the layout.
    int panelPlace;
    bool match;
  };
  // The match button needs the enabled setting and at least one of the two unlocks: 1 with (1 or
  // 0) shows it, 0 with (1 or 1) hides it. The panel's place depends on the AB value alone, 1
  // giving place 1 and 2 giving place 3.
  const Case cases[] = {
      {"defaults", 1, 0, 0, 1, 1, false},
      {"AB 2, unlocked by the setting", 2, 1, 0, 1, 3, true},
      {"unlocked remotely", 1, 0, 1, 1, 1, true},
      {"disabled whatever the unlocks", 1, 1, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultWorld r;
    // Settings and remote values go in before the popup opens, because the layout is checked
    // without any further action.
    r.Remote().LevelFailed_ABValue = c.abValue;
    r.Remote().multiplayer_Unlocked = c.remoteUnlocked;
    r.w.store->SetInt("is_multiplayer_Unlocked", c.unlockedSetting);
    r.w.store->SetInt("is_multiplayer_enabled", c.enabled);
    LevelFailedPopup* popup = OpenOlder(r);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->retryPanel->siblingIndex(), c.panelPlace);
    EXPECT_EQ(popup->multiPlayerBtn->activeSelf(), c.match);
    EXPECT_EQ(TextOf(popup->LevelFailTital.Get()), "Level 1 failed");
    EXPECT_EQ(TextOf(popup->tryAgainVideoImg->Find("minuteText")), "+30 seconds");
    EXPECT_TRUE(r.g->isLevelCompleted());  // the older popup keeps the level's data
  }
}

TEST(LevelFailedPopup, TheOlderCoinRetryTakesItsPriceAsSpentCoinsOrOpensTheShop) {
  struct Case {
    int coins;
    const char* top;
    int left;
  };
  // The price is 250: 249 coins lead to the shop untouched, 250 leave 0, and 400 leave 150.
  for (const Case& c : {Case{249, "CoinShopPopup", 249}, Case{250, "Gameplay", 0}, Case{400, "Gameplay", 150}}) {
    SCOPED_TRACE(c.coins);
    ResultWorld r;
    LevelFailedPopup* popup = OpenOlder(r);
    ASSERT_NE(popup, nullptr);
    UserProfileData* data = r.w.profile->userProfileData();
    // Written straight into the profile, so the spent total does not move and can serve as the
    // baseline.
    data->_TotalCoins = c.coins;
    const int spent = data->_SpentCoins;
    const int loads = r.g->loadsStarted;
    Tap(popup->tryAgainVideoCoin.Get());
    r.w.Advance(1.0);
    EXPECT_EQ(r.w.Top(), c.top);
    EXPECT_EQ(r.Coins(), c.left);
    EXPECT_EQ(data->_SpentCoins, spent + (c.coins - c.left));
    // An unchanged balance means that no retry was bought, so no load may start and no extra time
    // may be granted.
    EXPECT_EQ(r.g->loadsStarted, loads + (c.left == c.coins ? 0 : 1));
    EXPECT_EQ(Constants::isRetryTimeAdd, c.left != c.coins);
    // No DeveloperSwitch lives in this test, so the flag is cleared by hand before the next row.
    Constants::isRetryTimeAdd = false;
  }
}

}  // namespace
}  // namespace pel::test
