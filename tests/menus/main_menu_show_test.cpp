// What the main menu does each time it is shown and while it is on top: the achievements badge and its
// pointer, the tournament button's rule, the customise tip on the second return, the entry animation's
// pop-in in both orientations, the banner room, the game-service button, the rate-us button, multiplayer
// opening by level, and the mode selection's tip and language change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/help/help_tips_popup.h"
#include "gameplay/level_window_world.h"
#include "menus/main_menu.h"
#include "menus/mode_selection.h"
#include "platform/anim/anim_system.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "kit/services/banner_ad_listener.h"
#include "kit/services/gpgs_manager.h"
#include "kit/services/tournament_controller.h"
#include "shell/locale/locale_manager.h"
#include "state/achievements/user_data_manager.h"
#include "state/config/remote_config.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

constexpr const char* kMenu = "UICanvas/MainMenu/";
constexpr const char* kTop = "UICanvas/MainMenu/SafeArea/Topcontainer/";
constexpr const char* kMiddle = "UICanvas/MainMenu/SafeArea/middleContainer/";

// Builds a record whose tiers have ids from 1 and at most one completed tier, the one at index
// completedTier; -1 marks none. The collected flag lands on that same tier, so it has no effect
// with -1. Record(3, 3, 3, 2, false) gives ids 1, 2 and 3 with just id 3 completed and still
// uncollected; the earlier tiers stay uncompleted.
Achievements Record(int star, int targetCount, int tiers, int completedTier, bool collected, bool show = true) {
  Achievements a;
  a.star = star;
  a.targetCount = targetCount;
  a.isShow = show;
  for (int i = 0; i < tiers; ++i) {
    Ach_Target t;
    t.id = i + 1;
    t.targetCompleted = i == completedTier;
    t.rewardCollected = i == completedTier && collected;
    a.target.push_back(t);
  }
  return a;
}

class MenuShowTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the menu already exists when Instance() is
  // asked for it. The tips key is set to 1 to keep the modes tip out of the way; the mode
  // selection test sets it back to 0 where it wants the tip.
  MenuShowTest() {
    Constants::IsEpisodeAvailable = true;
    w.store->SetInt(keys::MainMenuTips, 1);
    menu = MainMenu::Instance();
  }
  // Both statics outlive the fixture. The handle may refer to a component in this world's engine,
  // so it is dropped here, before the members are destroyed, and the next test's Remote() then
  // makes a new holder.
  ~MenuShowTest() override {
    RemoteConfig::instance = Handle<RemoteConfig>();
    HelpTipsPopup::onCustomizeTipHidden = nullptr;
  }
  GameObject* Find(const std::string& path) { return FindByPath(w.engine, path); }
  // Hides the menu as an entry does and shows it again as the way home does.
  void HideAndShow() {
    w.stack->OnBackButtonPressed(true);
    w.Step();
    w.stack->SpawnUIScreen("MainMenu", false, true);
    w.Step();
  }
  // Gives the tests a writable reference to the remote settings, creating the component on first
  // use. Later calls return the same data, so a value set for one table row stays for the next
  // unless it is written again. The holder must be inactive before AddComponent, or the component
  // would wake as it is added.
  RemoteConfigData& Remote() {
    if (!RemoteConfig::instance.Get()) {
      GameObject* holder = w.engine.CreateObject("RemoteConfig");
      holder->SetActive(false);  // never wakes, so nothing is fetched
      RemoteConfig::instance = holder->AddComponent<RemoteConfig>();
    }
    return RemoteConfig::instance.Get()->remoteConfigData;
  }

  // The order of these members matters: anim is constructed from w.engine, so w must come first,
  // and it is then also destroyed after anim.
  test::LevelWindowWorld w;
  AnimSystem anim{w.engine};
  MainMenu* menu = nullptr;
};

// A record adds 0 or 1, judged by the single tier at index star. When star equals targetCount the
// last tier is judged instead: star 3 of 3 looks at index 2, which is completed and uncollected,
// so it counts. Star 5 of 3 is not pulled back to the last tier and counts 0, although that tier
// is completed.
TEST_F(MenuShowTest, TheBadgeCountsReachedUncollectedTiersOfListedRecordsOnly) {
  struct Case {
    const char* what;
    Achievements record;
    int counted;
  };
  const Case cases[] = {
      {"first tier reached", Record(0, 3, 3, 0, false), 1},
      {"first tier collected", Record(0, 3, 3, 0, true), 0},
      {"first tier not reached", Record(0, 3, 3, -1, false), 0},
      {"not listed", Record(0, 3, 3, 0, false, false), 0},
      {"all collected: judged by the last tier", Record(3, 3, 3, 2, false), 1},
      {"second tier in hand, first reached", Record(1, 3, 3, 0, false), 0},
      {"tier index past the tiers", Record(5, 3, 3, 2, false), 0},
      {"negative tier index", Record(-1, 3, 3, 0, false), 0},
      {"fewer tiers than the count", Record(2, 3, 1, 0, false), 0},
  };
  // The whole list is counted once more and must give the sum of the single results, here 2. A
  // count that stopped at the first record with nothing to collect would miss the fifth one and
  // give 1.
  std::vector<Achievements> all;
  int total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MainMenu::CountClaimableTiers({c.record}), c.counted);
    all.push_back(c.record);
    total += c.counted;
  }
  EXPECT_EQ(MainMenu::CountClaimableTiers(all), total);
}

TEST_F(MenuShowTest, TheBadgeFollowsTheRecordsAndThePointerShowsOnceARunAndTwiceInAll) {
  w.Advance(2.5);  // the show's own check has run (no store yet)
  auto* data = w.engine.CreateObject("UserDataManager")->AddComponent<UserDataManager>();
  w.Advance(1.0);  // its own load has run
  GameObject* badge = Find(std::string(kTop) + "Btn_GPGS/achievementNotification");
  GameObject* pointer = Find("UICanvas/MainMenu/SafeArea/AchievementHelp");
  ASSERT_TRUE(badge && pointer);

  // The records are assigned after the manager's load has run, so that the load cannot replace
  // them.
  data->achDetails = {Record(0, 3, 3, -1, false)};
  menu->OnNotificationStatus();
  EXPECT_FALSE(badge->activeSelf());
  EXPECT_FALSE(pointer->activeSelf()) << "nothing to collect: no pointer";
  EXPECT_EQ(w.store->GetInt("achHelpDisplayCnt", 0), 0);

  data->achDetails = {Record(0, 3, 3, 0, false), Record(3, 3, 3, 2, false)};
  // The stored count grows once a run even when the pointer is no longer shown. It goes 0 to 1 and
  // 1 to 2 with the pointer, then 2 to 3 without it. In the last row a new run is allowed but
  // another window is on top, so the count stays 3.
  struct Call {
    bool newRun;
    bool menuOnTop;
    bool pointer;
    int count;
  };
  const Call calls[] = {
      {false, true, true, 1},   // run 1
      {false, true, false, 1},  // once a run
      {true, true, true, 2},    // run 2
      {true, true, false, 3},   // run 3: twice in all
      {true, false, false, 3},  // a window over the menu: the pointer is not counted
  };
  int i = 0;
  for (const Call& c : calls) {
    SCOPED_TRACE(i++);
    // Setting the flag again stands for a restart of the game. The first row leaves it alone,
    // since a fresh profile already allows the pointer.
    if (c.newRun) w.profile->AchHelpDisplayEnable = true;
    // Hidden by hand before the call, so that a visible pointer must come from this call and not
    // from the row before.
    pointer->SetActive(false);
    if (!c.menuOnTop) w.stack->SpawnUIScreen("PausePopup", false, true);
    menu->OnNotificationStatus();
    EXPECT_TRUE(badge->activeSelf());
    // Both records count: the first by its first tier, the second by its last tier because its
    // star equals its target count.
    EXPECT_EQ(menu->notificationStatus, 2);
    EXPECT_EQ(pointer->activeSelf(), c.pointer);
    EXPECT_EQ(w.store->GetInt("achHelpDisplayCnt", 0), c.count);
  }
  // Any window change hides the pointer again.
  pointer->SetActive(true);
  w.stack->OnBackButtonPressed(true);
  EXPECT_FALSE(pointer->activeSelf());
}

// Two kinds of refusal are told apart. Without a running tournament or a fetched leaderboard the
// button just stays hidden and the kCompeteWithOther key survives. With leaderboards switched off
// or the frontier too low, the key is deleted as well, which is the reset column.
TEST_F(MenuShowTest, TheTournamentButtonShowsOnlyForARunningTournamentWithAFetchedLeaderboard) {
  enum class Ctl { None, Unfetched, Fetched };
  struct Case {
    int enabled, frontier, running;
    Ctl controller;
    bool visible, reset;
  };
  const Case cases[] = {
      {1, 6, 1, Ctl::Fetched, true, false},   {1, 6, 1, Ctl::Unfetched, false, false},
      {1, 6, 1, Ctl::None, false, false},     {1, 6, 0, Ctl::Fetched, false, false},
      {1, 5, 1, Ctl::Fetched, false, true},   // the frontier must be above the start level
      {0, 20, 1, Ctl::Fetched, false, true},  // leaderboards switched off
  };
  GameObject* button = Find(std::string(kMiddle) + "btn_Tournament");
  ASSERT_NE(button, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.enabled) + "/" + std::to_string(c.frontier) + "/" + std::to_string(c.running) + "/" +
                 std::to_string(static_cast<int>(c.controller)));
    Remote().LeaderboardEnabled = c.enabled;
    // The start level is 5 in all rows and the comparison is strict: frontier 6 qualifies,
    // frontier 5 does not.
    Remote().LeaderboardStartLevel = 5;
    w.profile->SetLastUnlockLevel(c.frontier);
    w.store->SetInt(TournamentController::kIsTournamentRunning, c.running);
    // Written anew for each row, because a reset deletes it and the check below reads its absence
    // as the reset.
    w.store->SetInt(TournamentController::kCompeteWithOther, 1);
    GameObject* holder = nullptr;
    if (c.controller != Ctl::None) {
      holder = w.engine.CreateObject("TournamentController");
      holder->AddComponent<TournamentController>()->IsLeaderBoardFetch = c.controller == Ctl::Fetched;
    }
    // The settings and the controller must be in place before this, since showing the menu is what
    // applies the rule to them.
    HideAndShow();
    w.Advance(0.7);
    EXPECT_EQ(button->activeSelf(), c.visible);
    EXPECT_EQ(!w.store->HasKey(TournamentController::kCompeteWithOther), c.reset);
    if (c.controller == Ctl::Unfetched) {
      // The button waits for the leaderboard as long as the menu is shown.
      TournamentController::Instance()->IsLeaderBoardFetch = true;
      // The menu is not shown again here: the routine already waiting must notice the flag by
      // itself within two frames.
      w.Step();
      w.Step();
      EXPECT_TRUE(button->activeSelf());
    }
    // The close event hides it.
    TournamentController::OnTournamentCloseEvent.Raise();
    EXPECT_FALSE(button->activeSelf());
    // The controller is removed so that the next row starts without one; the row with Ctl::None
    // directly follows a row that created one.
    if (holder) w.engine.Destroy(holder);
    w.Step();
  }
}

// The tip is driven by a stored count of returns: 0 after the first show, 1 after the first
// return, 2 after the second, when the tip is scheduled. While the tip is up the button stands 70
// units to the left of its place, and closing the tip must undo that shift.
TEST_F(MenuShowTest, TheCustomiseTipComesOnTheSecondReturnAndPutsTheButtonBackWhenClosed) {
  RectTransform* button = RectTransform::Ensure(Find(std::string(kTop) + "btnCustmize_P"));
  // Taken before any return, because the tip moves the button and both later position checks
  // compare with this value.
  const Vec2 rest = button->anchoredPosition();
  EXPECT_EQ(w.store->GetInt(keys::OnCustomizeHelpTip, 0), 0) << "the first show is no return";
  HideAndShow();
  EXPECT_EQ(w.store->GetInt(keys::OnCustomizeHelpTip, 0), 1);
  // Longer than the 2.5 s wait of the tip, so a tip scheduled too early would be on top by now.
  w.Advance(3.0);
  EXPECT_EQ(w.Top(), "MainMenu") << "the first return only counts";
  HideAndShow();
  w.Advance(2.0);
  EXPECT_EQ(w.Top(), "MainMenu") << "the tip waits 2.5 s";
  // Together with the 2.0 s before, this makes 2.7 s, just past the wait of 2.5 s.
  w.Advance(0.7);
  ASSERT_EQ(w.Top(), "HelpTipsPopup");
  EXPECT_EQ(w.stack->PeekScreen()->GetComponent<HelpTipsPopup>()->currentHelp, 7);
  EXPECT_EQ(w.store->GetInt(keys::OnCustomizeHelpTip, 0), 2);
  EXPECT_FLOAT_EQ(button->anchoredPosition().x, rest.x - 70);
  EXPECT_FLOAT_EQ(button->anchoredPosition().y, rest.y);
  // The tip ends on a tap of the button: the button is back and still opens the customise shop.
  w.Advance(1.0);
  button->gameObject()->GetComponent<Button>()->Invoke();
  w.Advance(1.0);
  EXPECT_NE(w.Top(), "HelpTipsPopup");
  EXPECT_FLOAT_EQ(button->anchoredPosition().x, rest.x);
  // Later returns bring no tip.
  while (w.Top() != "MainMenu") w.stack->DeSpawnUIScreen();
  HideAndShow();
  w.Advance(3.0);
  EXPECT_EQ(w.Top(), "MainMenu");
}

TEST_F(MenuShowTest, TheBannerRoomAndTheGameServiceButton) {
  // The constant ends in a slash because it serves as a prefix; the last character is cut off to
  // address the container itself.
  RectTransform* middle = RectTransform::Ensure(Find(std::string(kMiddle).substr(0, std::string(kMiddle).size() - 1)));
  // The room is checked against the layout's own bottom offset. Raising the event twice must give
  // bottom + 100, not bottom + 200, and the false event must return to exactly this value.
  const float bottom = middle->offsetMin().y;
  BannerAdListener::OnAdBannerShowing.Raise(true);
  EXPECT_FLOAT_EQ(middle->offsetMin().y, bottom + 100);
  BannerAdListener::OnAdBannerShowing.Raise(true);
  EXPECT_FLOAT_EQ(middle->offsetMin().y, bottom + 100) << "the room is set, not added";
  BannerAdListener::OnAdBannerShowing.Raise(false);
  EXPECT_FLOAT_EQ(middle->offsetMin().y, bottom);

  // Never signed in: the login mark, not the achievements mark; the achievements button stays hidden.
  EXPECT_TRUE(Find(std::string(kTop) + "Btn_GPGS/imgLogin")->activeSelf());
  EXPECT_FALSE(Find(std::string(kTop) + "Btn_GPGS/imgAchievement")->activeSelf());
  EXPECT_FALSE(Find(std::string(kTop) + "Btn_Achievement")->activeSelf());
  // A tap starts the sign-in once consent is stored; its failure keeps the look.
  std::vector<bool> results;
  // The callback writes into a local vector by reference, so it has to be unsubscribed before the
  // test ends; the event is static and would keep calling it.
  const SubscriptionId sub = GPGSManager::OnLoginResponse.Subscribe([&](bool ok) { results.push_back(ok); });
  w.store->SetInt(keys::GDPRPopup, 1);
  w.store->SetInt(keys::PersonalizeOfferAcceptSet, 1);
  w.Advance(1.0);
  Find(std::string(kTop) + "Btn_GPGS")->GetComponent<Button>()->Invoke();
  EXPECT_TRUE(results.empty()) << "after the short delay";
  w.Advance(0.3);
  // Exactly one response is expected, so a second sign-in attempt from the same tap would fail
  // here too.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(Find(std::string(kTop) + "Btn_GPGS/imgLogin")->activeSelf());
  GPGSManager::OnLoginResponse.Unsubscribe(sub);
}

TEST_F(MenuShowTest, RateUsAndMultiplayerOpeningByLevel) {
  struct Rate {
    int sessions, done;
    bool shown;
  };
  GameObject* rate = Find("UICanvas/MainMenu/SafeArea/rateUSBtn");
  // The button needs at least two sessions and a rating not yet done: 1 is too few, 2 is enough,
  // and with the done key set even 7 sessions hide it.
  for (const Rate& c : {Rate{1, 0, false}, Rate{2, 0, true}, Rate{7, 0, true}, Rate{7, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.sessions) + "/" + std::to_string(c.done));
    w.store->SetInt(keys::currentSessionCount, c.sessions);
    w.store->SetInt(keys::RateUsDone, c.done);
    menu->CheckForRateUS();
    EXPECT_EQ(rate->activeSelf(), c.shown);
  }
  struct Open {
    int frontier, limit;
    bool opened;
  };
  // Here the limit itself is enough: frontier 10 opens at limit 10, unlike the tournament button,
  // whose frontier must be above its start level.
  for (const Open& c : {Open{9, 10, false}, Open{10, 10, true}, Open{4, 3, true}}) {
    SCOPED_TRACE(std::to_string(c.frontier) + "/" + std::to_string(c.limit));
    Remote().multiplayer_UnlockAfterLevels = c.limit;
    w.profile->SetLastUnlockLevel(c.frontier);
    // The opening is stored, so the key of the row before must go; otherwise the last row would
    // find the 1 left by the second one and prove nothing.
    w.store->DeleteKey(keys::is_multiplayer_Unlocked);
    HideAndShow();
    EXPECT_EQ(w.store->GetInt(keys::is_multiplayer_Unlocked, 0), c.opened ? 1 : 0);
  }
}

// The pop-in, frame by frame from the menu's start (the world's first frame).
TEST(MenuEntryAnimation, PopsTheButtonsInAtTheirScaleInBothOrientations) {
  // The field big is the final scale of the top bar and the more-apps button, 1 in portrait and
  // 1.2 in landscape. The mode buttons do not follow it and end at 1 in both.
  struct Case {
    int width, height;
    float big;
  };
  for (const Case& c : {Case{540, 960, 1.0f}, Case{960, 540, 1.2f}}) {
    SCOPED_TRACE(c.width);
    // Each orientation gets a new world, since the entry animation is timed from the world's first
    // frame.
    test::LevelWindowWorld w(c.width, c.height);
    AnimSystem anim{w.engine};
    // Turns seconds from the start into a frame number at 60 frames a second, cutting off the
    // fraction: 1.18 s becomes 70.8 and so frame 70, about 1.167 s. The calls must go forward in
    // time.
    auto at = [&](double t) { w.harness.StepTo(static_cast<std::int64_t>(t * 60)); };
    auto scale = [&](const std::string& path) { return FindByPath(w.engine, path)->localScale().x; };
    GameObject* middle = FindByPath(w.engine, "UICanvas/MainMenu/SafeArea/middleContainer");
    const std::string classic = std::string(kMiddle) + "Modes_ALL/btnClassicMode";
    const std::string master = std::string(kMiddle) + "Modes_ALL/btnMasterMode";
    const std::string settingsButton = std::string(kTop) + "Btn_Settings";
    at(0.5);
    EXPECT_FALSE(middle->activeSelf()) << "hidden until 0.55 s";
    at(0.6);
    EXPECT_TRUE(middle->activeSelf());
    at(0.8);  // the Classic button's pop started at 0.76 s, Master's waits until 0.96 s
    EXPECT_GT(scale(classic), 0.0f);
    EXPECT_LT(scale(classic), 1.0f);
    EXPECT_FLOAT_EQ(scale(master), 0.0f);
    at(1.0);
    EXPECT_FLOAT_EQ(scale(classic), 1.0f) << "mode buttons end at 1 in both orientations";
    EXPECT_TRUE(FindByPath(w.engine, std::string(kMiddle) + "btnMoreApps")->activeSelf());
    EXPECT_FALSE(FindByPath(w.engine, std::string(kMiddle) + "btn_Tournament")->activeSelf()) << "its own rule";
    EXPECT_FALSE(FindByPath(w.engine, std::string(kMiddle) + "SpotAd")->activeSelf()) << "no house-ad catalogue";
    // Frame 70 lies about one frame after the top bar's start at 1.15 s, so its scale must still
    // be small.
    at(1.18);
    EXPECT_LT(scale(settingsButton), 0.5f) << "the top bar pops from 1.15 s";
    at(2.5);
    EXPECT_FLOAT_EQ(scale(master), 1.0f);
    EXPECT_FLOAT_EQ(scale(settingsButton), c.big);
    EXPECT_FLOAT_EQ(scale(std::string(kMiddle) + "btnMoreApps"), c.big);
    // The menu has not been hidden in this world, so its first entry must not count as a return.
    EXPECT_FALSE(w.profile->returnToMainMenu);
  }
}

// A turn must go from scale 1 to 1.2 without replaying the entry. A pop-in would begin near 0, so
// checking that no frame falls below 1 detects it.
TEST(MenuEntryAnimation, ATurnAfterTheFirstAnimationRescalesTheTopBarAtOnceWithoutAPopIn) {
  test::LevelWindowWorld w(540, 960);
  AnimSystem anim{w.engine};
  // Lets the entry animation finish first, so that the turn meets buttons already at rest.
  w.Advance(3.0);
  const std::string settingsButton = std::string(kTop) + "Btn_Settings";
  const std::string classic = std::string(kMiddle) + "Modes_ALL/btnClassicMode";
  ASSERT_FLOAT_EQ(FindByPath(w.engine, settingsButton)->localScale().x, 1.0f);
  w.engine.SetScreenSize(960, 540);
  // The turn is seen, then the routine waits 0.35 s: never smaller on the way.
  for (int frame = 0; frame < 90; ++frame) {
    w.Step();
    EXPECT_GE(FindByPath(w.engine, settingsButton)->localScale().x, 1.0f) << frame;
    EXPECT_FLOAT_EQ(FindByPath(w.engine, classic)->localScale().x, 1.0f) << frame;
  }
  EXPECT_FLOAT_EQ(FindByPath(w.engine, settingsButton)->localScale().x, 1.2f);
}

TEST_F(MenuShowTest, ModeSelectionPointsAtTheModesUntilTheTipWasClosedAndRewritesOnlyTheTextOnALanguageChange) {
  struct Case {
    int tipsKey;
    bool tip;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.tipsKey);
    w.store->SetInt(keys::MainMenuTips, c.tipsKey);
    w.Advance(1.0);
    Find("UICanvas/MainMenu/SafeArea/GameModeSelection/btnModes")->GetComponent<Button>()->Invoke();
    ASSERT_EQ(w.Top(), "ModeSelection");
    w.Advance(0.6);
    EXPECT_EQ(w.Top(), "ModeSelection") << "the tip waits 0.7 s";
    // Now 0.8 s have passed since the tap, just beyond the 0.7 s wait.
    w.Advance(0.2);
    if (c.tip) {
      ASSERT_EQ(w.Top(), "HelpTipsPopup");
      auto* tip = w.stack->PeekScreen()->GetComponent<HelpTipsPopup>();
      EXPECT_EQ(tip->currentHelp, 1);
      EXPECT_EQ(tip->currentTargetObject.Get(), Find("UICanvas/ModeSelection/SafeArea"));
      // Closes the tip alone; the close after the branch then takes the mode selection away, so
      // both rows end on the menu.
      w.stack->DeSpawnUIScreen();
    } else {
      EXPECT_EQ(w.Top(), "ModeSelection");
    }
    w.stack->DeSpawnUIScreen();
  }

  // Opened locked; the frontier then reaches the start level and the language changes: the text says
  // open, the look stays as it was opened.
  w.store->SetInt(keys::MainMenuTips, 1);
  // One below the start level of 5, so the window opens with the locked text and look.
  w.profile->SetLastUnlockLevel(4);
  w.Advance(1.0);
  Find("UICanvas/MainMenu/SafeArea/GameModeSelection/btnModes")->GetComponent<Button>()->Invoke();
  GameObject* expert = Find("UICanvas/ModeSelection/SafeArea/btnExpertMode");
  ASSERT_NE(expert, nullptr);
  EXPECT_EQ(expert->Find("txtExpertDesc")->GetComponent<Text>()->text, "Opens at level 5");
  // Raised while the window stays open. Nothing shows the window again, so the new text can come
  // only from the language event, whose handler reads the frontier afresh.
  w.profile->SetLastUnlockLevel(5);
  LocaleManager::OnLocaleChangedEvent.Raise(Locale{});
  EXPECT_EQ(expert->Find("txtExpertDesc")->GetComponent<Text>()->text, "Turn the pieces to fit");
  // The look is settled when the window opens, so the locked background stays and the animation
  // stays hidden although the text already says open.
  EXPECT_TRUE(expert->Find("img_LockedBG")->activeSelf());
  EXPECT_FALSE(expert->Find("expert_anim")->activeSelf());
}

}  // namespace
}  // namespace pel
