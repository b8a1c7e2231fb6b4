// The analytics facade over the simulated service in a running world: nothing is sent (nor any guard
// stored) before the service controller is ready; the event names and parameter shapes; the "once"
// and "highest level" guards in the settings store; the set-up when the service starts (user id from
// the cloud identity, the first-start theme event only once across runs, the consent properties); and
// the screen views of the window that stays on top for 0.4 s.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/services/analytics_service.h"
#include "platform/storage/files.h"
#include "profile_test_world.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"

namespace pel {
namespace {

using nlohmann::json;

// Drives the facade through a simulated engine world and judges it by the JSON lines that the
// simulated service writes to a log file. SetUp puts the service and a fake window source into
// static hooks before MakeFacade creates the component, and tests then move time on by hand and
// read the log back through Lines or Events. The ready flag, the hooks and the start event are
// static, so they outlive a run and TearDown has to put the flag and hooks back. The settings
// store and the log carry over when a test starts a second run, which is how the guards are
// checked across restarts.
class AnalyticsTest : public ProfileWorld {
 protected:
  void SetUp() override {
    ProfileWorld::SetUp();
    // The path is needed twice: the service writes to this file and Lines reads the same one.
    logPath_ = Files::Join(Files::SimulatedServicesPath(), "analytics.jsonl");
    service_ = std::make_unique<SimulatedAnalyticsService>(logPath_);
    // Only a raw pointer is handed over; the fixture keeps ownership, so the hook must be cleared
    // before service_ is destroyed.
    FirebaseController::SetAnalyticsService(service_.get());
    // The three callbacks are subscribe, unsubscribe and "which window is on top". They capture
    // the fixture, so a test changes the answer of the last one simply by assigning top_.
    Analytics::SetWindowStatusSource({
        [this](Analytics& a) {
          // The returned id is what the unsubscribe callback later receives. The inner lambda
          // refers to the facade itself, so the subscription must end before the facade does.
          return status_.Subscribe(&a, [&a](bool s, const std::string& n, bool f) { a.OnScreenChangedEvent(s, n, f); });
        },
        [this](SubscriptionId id) { status_.Unsubscribe(id); },
        [this] { return top_; },
    });
  }
  // The order matters: the harness goes first because the facade living in it may still use the
  // window source and the service while it is torn down. The hooks are emptied next, and only then
  // is the service destroyed.
  void TearDown() override {
    harness_.reset();
    Analytics::SetWindowStatusSource({});
    FirebaseController::SetAnalyticsService(nullptr);
    // The flag is static. Left true, it would let events through in the test that expects silence
    // before the service is ready.
    FirebaseController::firebaseInitialized = false;
    service_.reset();
    ProfileWorld::TearDown();
  }
  // The engine owns the component, so the returned pointer is valid only until harness_ is reset.
  // One step runs before it is handed out, and by then the facade has registered itself as
  // FirebaseController::analytics.
  Analytics* MakeFacade() {
    Analytics* a = harness_->engine().CreateObject("FirebaseController")->AddComponent<Analytics>();
    harness_->Step();
    return a;
  }
  // Everything the service wrote so far, one JSON value per line.
  std::vector<json> Lines() {
    // Flushing first makes sure that lines still buffered in the service are in the file. If the
    // file cannot be opened, the loop ends at once and the result is empty; a line that is not
    // valid JSON throws and fails the test.
    service_->Flush();
    std::vector<json> out;
    std::ifstream in(logPath_);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }
  // Keeps only lines with an "event" key, so user properties, the user id and the service settings
  // do not count. Tests that care about those use Lines. The objects are moved out of the
  // temporary list, which lives as long as the loop.
  std::vector<json> Events() {
    std::vector<json> out;
    for (json& l : Lines())
      if (l.contains("event")) out.push_back(std::move(l));
    return out;
  }
  // The default is an empty object, not null: an event without parameters is expected as {"event":
  // "tutorial_begin", "params": {}}.
  static json Ev(const std::string& name, json params = json::object()) { return {{"event", name}, {"params", params}}; }

  std::string logPath_;
  std::unique_ptr<SimulatedAnalyticsService> service_;
  // The first argument is true when a window opens and false when it closes, the second is the
  // window's name. The third is false in every raise made here.
  Event<bool, const std::string&, bool> status_;
  std::string top_;
};

// The ready flag is not set here; the test relies on the false that TearDown leaves behind.
TEST_F(AnalyticsTest, NothingIsSentNorGuardedBeforeTheServiceControllerIsReady) {
  Analytics* a = MakeFacade();
  ASSERT_EQ(FirebaseController::analytics, a);
  a->LogLevelStartEvent("classic", 12);
  a->TutorialStart();
  a->LevelUpEvent(3);
  a->LogModePlayedEvent("classic");
  a->SetUserProperty(UserProperty::Levelcomplete, "3");
  // The set-up is called directly, so this shows that the method itself writes nothing while the
  // flag is down.
  a->OnFirebaseInitialized();
  status_.Raise(true, "Gameplay", false);
  // One second is well past the 0.4 s delay of a screen view. Without the wait, the empty log
  // would prove nothing about the window raised above.
  harness_->Advance(1.0);
  // Lines is used instead of Events so that a user property or a set-up line would fail the check
  // too.
  EXPECT_TRUE(Lines().empty());
  // These guards must stay absent, because one written now would hold back the real event later.
  EXPECT_FALSE(settings_->HasKey("level_started_classic"));
  EXPECT_FALSE(settings_->HasKey("TutorialBegin"));
  EXPECT_FALSE(settings_->HasKey("LevelUp"));
  // Once ready, the same calls go out: nothing was used up while it was not.
  FirebaseController::firebaseInitialized = true;
  a->LogLevelStartEvent("classic", 12);
  a->TutorialStart();
  // The whole list is compared, so order counts and an extra event fails. The mode becomes the
  // parameter's name and the level its value: ("classic", 12) gives {"classic": "level-12"}.
  EXPECT_EQ(Events(), (std::vector<json>{Ev("level_started", {{"classic", "level-12"}}), Ev("tutorial_begin")}));
}

TEST_F(AnalyticsTest, EventNamesAndParameters) {
  FirebaseController::firebaseInitialized = true;
  Analytics* a = MakeFacade();
  // Each call is wrapped in a function so that it runs inside the loop, where the log can be
  // counted before and after it.
  struct Case {
    std::function<void()> call;
    json expected;  // null: nothing is sent
  };
  const Case cases[] = {
      {[a] { a->LogWatchVideoOtherLocationEvent("poweruse"); }, Ev("watchvideo_other_location", {{"location", "poweruse"}})},
      {[a] { a->LogCustomizeEvent("theme", "4"); }, Ev("customization", {{"theme", "4"}})},
      {[a] { a->LogCustomizeEvent("avatar", ""); }, Ev("customization", {{"avatar", ""}})},
      {[a] { a->LogcustomizeTabOpenEvent("avatar"); }, Ev("customizeTab_Open", {{"Tab", "avatar"}})},
      {[a] { a->LogOrientationEvent("Landscape"); }, Ev("gameplay_orientation", {{"orientation", "Landscape"}})},
      {[a] { a->LogModePlayedEvent("daily"); }, Ev("mode_played", {{"mode", "daily"}})},
      {[a] { a->LogMultiplayerMatchWin(); }, Ev("multiplayer_match_win")},
      {[a] { a->LogMultiplayerMatchLoose(); }, Ev("multiplayer_match_loose")},
      {[a] { a->LogMultiplayerMatch_Rematch(); }, Ev("multiplayer_rematch")},
      {[a] { a->LogMultiplayerAIConnectEvent(); }, Ev("multiplayer_ai_played")},
      {[a] { a->LogMultiplayerActualPlayerConnectEvent(); }, Ev("multiplayer_actual_match")},
      {[a] { a->LogDDLC_CommonEvent(15); }, Ev("level_15_completed")},
      {[a] { a->LogPowerUsedEvent("hint", "classic", "27"); }, Ev("power_used_hint", {{"classic", "27"}})},
      {[a] { a->LogLevelFeedbackEvent("hard", "master", "9"); }, Ev("level_feedback_hard", {{"master", "level-9"}})},
      {[a] { a->LogGiftClaimEvent("levelcomplete", "single"); }, Ev("gift_claim", {{"levelcomplete", "single"}})},
      {[a] { a->LogWatchVideoShopEvent("watch_video_shop_coin"); }, Ev("watch_video_shop_coin")},
      {[a] { a->LogWatchvideoGameplayComboEvent(); }, Ev("watchvideo_gameplay_combo")},
      {[a] { a->LogWatchvideoGameplayOtherEvent(); }, Ev("watchvideo_gameplay_other")},
      {[a] { a->LogWatchvideoLevelComplete2xEvent(); }, Ev("watchvideo_levelcomplete_2x")},
      {[a] { a->LogWatchvideoLevelComplete3xEvent(); }, Ev("watchvideo_levelcomplete_3x")},
      {[a] { a->LogWatchvideoGiftClaimEvent(); }, Ev("levelcomplete_gift_claim_2x")},
      {[a] { a->LogLevelCompleteGiftClaimEvent(); }, Ev("levelcomplete_gift_claim")},
      {[a] { a->LogPreviewPowerUsedEvent(); }, Ev("preview_power_use")},
      {[a] { a->LogVirtualCurrencySpent(VirtualCurrency::Coin, "hint", 50); },
       Ev("spend_virtual_currency", {{"virtual_currency_name", "Coin"}, {"item_name", "hint"}, {"value", 50}})},
      {[a] { a->LogVideoAdsFailInfo("admob", 3, "no fill"); },
       Ev("adfailinfo_video", {{"domain", "admob"}, {"code", 3}, {"message", "no fill"}})},
      {[a] { a->LogBannerAdsFailInfo("d", -1, "m"); }, Ev("adfailinfo_banner", {{"domain", "d"}, {"code", -1}, {"message", "m"}})},
      {[a] { a->LogInterstitialAdsFailInfo("d", 0, ""); },
       Ev("adfailinfo_interstitial", {{"domain", "d"}, {"code", 0}, {"message", ""}})},
      {[a] { a->LogFirebaseEvent("ads_inter_show"); }, Ev("ads_inter_show")},
      {[a] { a->LogEventWithoutParameters("leaderboard_open"); }, Ev("leaderboard_open")},
      {[a] { a->LogEventWithSingleParameter("x", "p", "v"); }, Ev("x", {{"p", "v"}})},
      {[a] { a->LogEventWithMultipleParameters("y", {{"a", "1"}, {"b", "2"}}); }, Ev("y", {{"a", "1"}, {"b", "2"}})},
      // A missing mode text becomes a parameter with an empty name.
      {[a] { a->LogDDLevelCompletedEvent("", 4); }, Ev("dd_level_end", {{"", "level-4"}})},
      // Kept for their callers; nothing goes out.
      {[a] { a->LogWatchVideo_Rescue("classic"); }, nullptr},
      {[a] { a->LogWatchvideoLevelFailedExtratimeEvent(); }, nullptr},
      {[a] { a->LogWatchvideoRescueScreenExtratimeEvent(); }, nullptr},
      {[a] { a->LogWatchvideoGiftRescueScreenEvent(); }, nullptr},
      {[a] { a->LogOnClickClassicButtonEvent(); }, nullptr},
      {[a] { a->LogOnPlayModeLevelcompButtonEvent("classic"); }, nullptr},
      {[a] { a->LogOnClickExpertButtonEvent(); }, nullptr},
      {[a] { a->FirstLevelStartEnd("first_level_start"); }, nullptr},
  };
  // The count starts from whatever is already logged. Time does not advance in the loop, so the
  // menu's delayed screen view cannot slip in between two cases.
  std::size_t seen = Events().size();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    cases[i].call();
    const std::vector<json> now = Events();
    if (cases[i].expected.is_null()) {
      EXPECT_EQ(now.size(), seen);
    } else {
      // This has to be an ASSERT: if nothing was sent, back() would return the previous case's
      // event, or be undefined on an empty list.
      ASSERT_EQ(now.size(), seen + 1);
      // JSON equality distinguishes types. The ad failure code must arrive as the number 3, while
      // the level of a used power must arrive as the text "27".
      EXPECT_EQ(now.back(), cases[i].expected);
    }
    seen = now.size();
  }
}

// The cases form one sequence over one store, so each relies on the guards left by those before
// it. Classic 12 is sent and stored; 12 again and then 11 are not higher, so both are dropped.
// Master has its own key, so its 11 still goes out. Reordering or inserting cases changes the
// expected results.
TEST_F(AnalyticsTest, GuardsSendOnceOrOnlyForANewHighestLevel) {
  FirebaseController::firebaseInitialized = true;
  Analytics* a = MakeFacade();
  struct Case {
    std::function<void()> call;
    bool sent;
    // Left null in two situations: nothing is sent, or the event is sent but only the count is
    // checked, as for "dc_easy".
    json expected = nullptr;
  };
  const Case cases[] = {
      {[a] { a->LogLevelStartEvent("classic", 12); }, true, Ev("level_started", {{"classic", "level-12"}})},
      {[a] { a->LogLevelStartEvent("classic", 12); }, false},
      {[a] { a->LogLevelStartEvent("classic", 11); }, false},
      {[a] { a->LogLevelStartEvent("master", 11); }, true, Ev("level_started", {{"master", "level-11"}})},
      {[a] { a->LogLevelStartEvent("dc_easy", 1); }, true},
      {[a] { a->LogLevelCompletedEvent("classic", 12); }, true, Ev("level_completed", {{"classic", "level-12"}})},
      {[a] { a->LogLevelCompletedEvent("classic", 12); }, false},
      {[a] { a->LogLevelCompletedEvent("rotate", 1); }, true},
      // One highest level for every mode.
      {[a] { a->LogDDLevelStartEvent("easy", 5); }, true, Ev("dd_level_start", {{"easy", "level-5"}})},
      {[a] { a->LogDDLevelStartEvent("hard", 5); }, false},
      {[a] { a->LogDDLevelCompletedEvent("hard", 6); }, true, Ev("dd_level_end", {{"hard", "level-6"}})},
      {[a] { a->LogDDLevelCompletedEvent("easy", 6); }, false},
      {[a] { a->LevelUpEvent(2); }, true, Ev("level_up", {{"level", "2"}})},
      {[a] { a->LevelUpEvent(2); }, false},
      {[a] { a->LevelStart_Common(3); }, true, Ev("level_start", {{"level_name", "3"}})},
      {[a] { a->LevelStart_Common(0); }, false},
      {[a] { a->LevelEnd_Common(3); }, true, Ev("level_end", {{"level_name", "3"}})},
      {[a] { a->LevelEnd_Common(4); }, true},
      {[a] { a->TutorialStart(); }, true, Ev("tutorial_begin")},
      {[a] { a->TutorialStart(); }, false},
      {[a] { a->TutorialEnd(); }, true, Ev("tutorial_complete")},
      {[a] { a->TutorialEnd(); }, false},
  };
  // Starting at zero also checks that creating the facade logs no event; one would make the first
  // case's count wrong.
  std::size_t seen = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    cases[i].call();
    const std::vector<json> now = Events();
    // The log must grow by exactly one line or not at all. Stopping at the first mismatch avoids a
    // run of follow-on failures, since later counts build on this one.
    ASSERT_EQ(now.size(), seen + (cases[i].sent ? 1 : 0));
    if (!cases[i].expected.is_null()) EXPECT_EQ(now.back(), cases[i].expected);
    seen = now.size();
  }
  // The guards are settings-store integers under their own names.
  const std::pair<const char*, int> stored[] = {
      {"level_started_classic", 12}, {"level_started_master", 11}, {"level_started_dc_easy", 1},
      {"level_completedclassic", 12}, {"level_completedrotate", 1}, {"dd_level_start", 5}, {"dd_level_end", 6},
      {"LevelUp", 2}, {"LevelStart_Common", 3}, {"LevelEnd_Common", 4}, {"TutorialBegin", 1}, {"TutorialEnd", 1}};
  // The default of -1 makes a missing key fail. The spelling is part of the contract: the started
  // keys have an underscore before the mode and the completed keys have none. Under a renamed key
  // the stored level would not be found, and events already sent would go out again.
  for (const auto& [key, value] : stored) EXPECT_EQ(settings_->GetInt(key, -1), value) << key;
  // They survive a restart: a new run over the same store sends nothing for what was sent.
  harness_.reset();
  // The old pointer died with the harness, so a new facade is made. The service is the same one,
  // so its log still holds the first run's events and the total must stay at seen.
  NewRun();
  a = MakeFacade();
  a->LogLevelStartEvent("classic", 12);
  a->TutorialStart();
  EXPECT_EQ(Events().size(), seen);
}

// The settings are filled in before the service starts, because the start reads them to choose
// what it sends.
TEST_F(AnalyticsTest, SetUpWhenTheServiceStarts) {
  FirebaseController::firebaseInitialized = true;
  // The user id is the part after the colon: "eu-west-1:1f2e-77" gives "1f2e-77".
  settings_->SetString("UserUniqueId", "eu-west-1:1f2e-77");
  settings_->SetInt("ads_personalized_status", 0);
  settings_->SetInt("GDPR_user", 1);
  MakeFacade();
  // Raising the event, instead of calling the method, also checks that the facade subscribed to
  // it.
  FirebaseController::OnFirebaseInitializedEvent.Raise();
  // The full list fixes the order of the set-up. The stored 0 for personalized ads becomes
  // "NonPersonalize", the stored 1 for the region becomes "GDPRUser", and the session timeout of
  // 14400 seconds is four hours.
  EXPECT_EQ(Lines(), (std::vector<json>{
                         {{"collection_enabled", true}},
                         {{"user_property", "sign_up_method"}, {"value", "Google"}},
                         {{"user_id", "1f2e-77"}},
                         {{"session_timeout_seconds", 14400}},
                         Ev("customization", {{"theme", "0"}}),
                         {{"user_property", "Ads_UserType"}, {"value", "NonPersonalize"}},
                         {{"user_property", "GDPR_UserType"}, {"value", "GDPRUser"}},
                     }));
  // This stored 1 is what keeps the theme event out of the later runs below.
  EXPECT_EQ(settings_->GetInt("firstTimeThemeEvent", 0), 1);

  // Later starts: no theme event; without an identity (or one without ":") no user id; default consent.
  for (const char* id : {"", "no-colon"}) {
    SCOPED_TRACE(id);
    // The previous run must be gone before the event is raised again. The event is static, so a
    // facade still subscribed would write a second set of lines.
    harness_.reset();
    NewRun();
    settings_->SetString("UserUniqueId", id);
    // The keys are removed, not set to a default, so the lines below show what an absent key
    // means: "Personalize" and "NonGDPRUser".
    settings_->DeleteKey("ads_personalized_status");
    settings_->DeleteKey("GDPR_user");
    // The log keeps growing over the runs, so its length is noted here and only the lines after it
    // are compared.
    const std::size_t before = Lines().size();
    MakeFacade();
    FirebaseController::OnFirebaseInitializedEvent.Raise();
    const std::vector<json> lines = Lines();
    EXPECT_EQ(std::vector<json>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
              (std::vector<json>{
                  {{"collection_enabled", true}},
                  {{"user_property", "sign_up_method"}, {"value", "Google"}},
                  {{"session_timeout_seconds", 14400}},
                  {{"user_property", "Ads_UserType"}, {"value", "Personalize"}},
                  {{"user_property", "GDPR_UserType"}, {"value", "NonGDPRUser"}},
              }));
  }
}

TEST_F(AnalyticsTest, ScreenViewsOfTheWindowThatStaysOnTop) {
  FirebaseController::firebaseInitialized = true;
  Analytics* a = MakeFacade();
  // Collects the names from the screen_view events in the order sent, leaving out every other
  // event.
  auto screens = [this] {
    std::vector<std::string> out;
    for (const json& e : Events())
      if (e["event"] == "screen_view") out.push_back(e["params"]["screen_name"]);
    return out;
  };
  // Enabling schedules the menu.
  harness_->Advance(0.5);
  // The menu is reported although no window event was raised.
  EXPECT_EQ(screens(), std::vector<std::string>{"MainMenu"});
  // Two windows within 0.4 s: only the second.
  top_ = "Gameplay";
  status_.Raise(true, "Gameplay", false);
  harness_->Advance(0.2);
  // The top window is updated before the event is raised, so the source and the event agree
  // whenever the facade asks.
  top_ = "PausePopup";
  status_.Raise(true, "PausePopup", false);
  harness_->Advance(0.3);
  // By now 0.5 s have passed since Gameplay opened but only 0.3 s since PausePopup. Nothing new is
  // out, so the second opening replaced the first wait and started its own.
  EXPECT_EQ(screens(), (std::vector<std::string>{"MainMenu"}));
  // This brings PausePopup to 0.5 s on top, past the limit.
  harness_->Advance(0.2);
  EXPECT_EQ(screens(), (std::vector<std::string>{"MainMenu", "PausePopup"}));
  // Closing reports the window now on top.
  top_ = "Gameplay";
  // The event names the closed window, but the view sent is for Gameplay, the name that top_
  // gives.
  status_.Raise(false, "PausePopup", false);
  harness_->Advance(0.5);
  EXPECT_EQ(screens(), (std::vector<std::string>{"MainMenu", "PausePopup", "Gameplay"}));
  // ... unless it is the one reported last; an empty name changes nothing.
  top_ = "Gameplay";
  // Closing QuitGamePopup leads back to Gameplay, which was the last view sent, so no repeat
  // follows.
  status_.Raise(false, "QuitGamePopup", false);
  status_.Raise(true, "", false);
  harness_->Advance(0.5);
  EXPECT_EQ(screens().size(), 3u);
  // The facade remembers the last name it sent; that is what a new candidate is compared with.
  EXPECT_EQ(a->PreScreenName, "Gameplay");
  EXPECT_TRUE(a->localScreenName.empty());
  // A disabled facade hears nothing.
  a->SetEnabled(false);
  harness_->Step();
  // MainMenu differs from the last reported Gameplay, so the rule against repeats cannot be the
  // reason for the silence.
  status_.Raise(true, "MainMenu", false);
  harness_->Advance(0.5);
  EXPECT_EQ(screens().size(), 3u);
}

}  // namespace
}  // namespace pel
