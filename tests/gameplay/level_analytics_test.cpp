// The level window's analytics in the real window with the facade and the simulated service running:
// for each mode, the start events 2.5 s after the level's cover goes and the completion events when the
// board is covered (a replay sends neither), the dynamic-difficulty milestone, the tutorial's end past
// level 4, and nothing at all while the service controller is not ready (the window's own first-level
// mark is kept all the same).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level_window_world.h"
#include "platform/services/analytics_service.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/core/settings_keys.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/button.h"

namespace pel {
namespace {

using nlohmann::json;
using test::LevelWindowWorld;
using test::Place;

// The world with the analytics facade and a simulated service logging into its folder.
struct AnalyticsWorld {
  explicit AnalyticsWorld(bool ready) {
    service = std::make_unique<SimulatedAnalyticsService>((w.root / "analytics.jsonl").string());
    FirebaseController::SetAnalyticsService(service.get());
    FirebaseController::firebaseInitialized = ready;
    w.engine.CreateObject("FirebaseController")->AddComponent<Analytics>();
    w.Step();
  }
  ~AnalyticsWorld() {
    FirebaseController::firebaseInitialized = false;
    FirebaseController::SetAnalyticsService(nullptr);
  }
  // The events sent, screen views left out, as {name, params}.
  std::vector<json> Events() {
    service->Flush();
    std::vector<json> out;
    std::ifstream in(w.root / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      json l = json::parse(line);
      if (l.contains("event") && l["event"] != "screen_view") out.push_back(std::move(l));
    }
    return out;
  }
  // Opens `level`, lets its start analytics pass, covers the board and waits for the popup.
  void PlayToTheEnd(int level, GameModes mode) {
    Gameplay* g = w.Open(level, mode);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(w.WaitReady(g));
    w.Advance(1.5);  // past 0.7 s + 2.5 s from the opening
    started = Events();
    Place(w, g, 0);
    Place(w, g, 1);
    g->checkLevelCompleted();
    w.Advance(3.2);
    ASSERT_EQ(w.Top(), "LevelCompletedPopupAB");
    const std::vector<json> all = Events();
    completed.assign(all.begin() + static_cast<std::ptrdiff_t>(started.size()), all.end());
  }
  LevelWindowWorld w;
  std::unique_ptr<SimulatedAnalyticsService> service;
  std::vector<json> started, completed;
};

json Ev(const std::string& name, json params = json::object()) { return {{"event", name}, {"params", params}}; }

// The completion's events followed by the level-complete popup's orientation event of its entry.
std::vector<json> ThenPopupEntry(std::vector<json> events) {
  events.push_back(Ev("gameplay_orientation", {{"orientation", "Portrait"}}));
  return events;
}

TEST(LevelAnalytics, StartAndCompletionEventsOfEachMode) {
  struct Case {
    const char* what;
    GameModes mode;
    const char* folder;
    int level;     // the level (the difficulty in the daily challenge)
    int unlocked;  // the mode's unlocked level before: above the level makes it a replay
    std::vector<json> started, completed;
  };
  const Case cases[] = {
      {"a first Classic level", GameModes::ClassicMode, "Levels", 1, 1,
       {Ev("tutorial_begin"), Ev("mode_played", {{"mode", "classic"}}), Ev("level_started", {{"classic", "level-1"}}),
        Ev("level_start", {{"level_name", "1"}})},
       {Ev("level_up", {{"level", "1"}}), Ev("level_end", {{"level_name", "1"}}), Ev("level_completed", {{"classic", "level-1"}})}},
      {"a replayed Classic level", GameModes::ClassicMode, "Levels", 1, 3, {Ev("tutorial_begin")}, {}},
      {"a first Expert level", GameModes::ExpertMode, "RotateLevels", 1, 1,
       {Ev("tutorial_begin"), Ev("mode_played", {{"mode", "rotate"}}), Ev("level_started", {{"rotate", "level-1"}})},
       {Ev("level_completed", {{"rotate", "level-1"}})}},
      {"a first Master level", GameModes::MasterMode, "MasterLevels", 1, 1,
       {Ev("tutorial_begin"), Ev("mode_played", {{"mode", "master"}}), Ev("level_started", {{"master", "level-1"}})},
       {Ev("level_completed", {{"master", "level-1"}})}},
      {"a replayed Master level", GameModes::MasterMode, "MasterLevels", 1, 2, {Ev("tutorial_begin")}, {}},
      {"the medium daily level", GameModes::DailyChallangeMode, "DailyChallangeLevels/2", 2, 1,
       {Ev("tutorial_begin"), Ev("mode_played", {{"mode", "daily"}}), Ev("level_started", {{"dc_medium", "level-1"}})},
       {Ev("level_completed", {{"dc_medium", "level-1"}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnalyticsWorld a(true);
    a.w.PersistentLevel(c.folder, "1", WriteLevelFile(test::BoardContent({"02:aa 13:bb"})));
    if (c.mode == GameModes::ClassicMode) a.w.profile->SetClassicLastUnlockLevel(c.unlocked);
    if (c.mode == GameModes::ExpertMode) a.w.profile->SetExpertLastUnlockLevel(c.unlocked);
    if (c.mode == GameModes::MasterMode) a.w.profile->SetMasterLastUnlockLevel(c.unlocked);
    a.PlayToTheEnd(c.level, c.mode);
    EXPECT_EQ(a.started, c.started);
    EXPECT_EQ(a.completed, ThenPopupEntry(c.completed));
  }
}

TEST(LevelAnalytics, TheFifthSlotCompletionAndTheTutorialsEndPastLevelFour) {
  AnalyticsWorld a(true);
  a.w.PersistentBoard(5, {"02:aa 13:bb"});
  a.w.profile->SetClassicLastUnlockLevel(5);
  a.w.profile->SetLastUnlockLevel(5);
  a.w.store->SetInt(keys::DDSlotLevelCompleteCount, 4);
  a.PlayToTheEnd(5, GameModes::ClassicMode);
  EXPECT_EQ(a.completed, ThenPopupEntry({Ev("level_up", {{"level", "5"}}), Ev("level_end", {{"level_name", "5"}}),
                                         Ev("level_completed", {{"classic", "level-5"}}), Ev("level_5_completed"),
                                         Ev("tutorial_complete")}));
  EXPECT_EQ(a.w.store->GetInt(keys::TutorialEnd, 0), 1);
}

TEST(LevelAnalytics, NothingIsSentBeforeTheServiceControllerIsReady) {
  AnalyticsWorld a(false);
  a.w.PersistentBoard(1, {"02:aa 13:bb"});
  a.PlayToTheEnd(1, GameModes::ClassicMode);
  EXPECT_TRUE(a.Events().empty());
  EXPECT_FALSE(a.w.store->HasKey("level_started_classic"));
  EXPECT_FALSE(a.w.store->HasKey(keys::TutorialBegin));
  EXPECT_EQ(a.w.store->GetInt(keys::FirstLevelStart, 0), 2);  // started, then ended
}

// The display's rewarded videos: a watched coin video reports its location and the gameplay video once each.
TEST(LevelAnalytics, AWatchedCoinVideoOfTheDisplayIsReportedOnce) {
  AnalyticsWorld a(true);
  GoogleAdMobController::ResetForTests();
  a.w.PersistentBoard(1, {"02:aa 13:ab", "13:bb 02:ab"});
  Gameplay* g = a.w.Open(1);
  ASSERT_TRUE(a.w.WaitReady(g));
  a.w.Advance(1.5);
  const std::size_t before = a.Events().size();
  FindByPath(a.w.engine, "UICanvas/Gameplay/SafeArea/NormalGamePlay/PowerUpContainer/btnWatchVideo")
      ->GetComponent<Button>()
      ->Invoke();
  a.w.Advance(3);
  const std::vector<json> all = a.Events();
  const std::vector<json> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  EXPECT_EQ(std::count(sent.begin(), sent.end(), Ev("watchvideo_other_location", {{"location", "free_coin_purchasescreen"}})), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), Ev("watchvideo_gameplay_other")), 1);
  GoogleAdMobController::ResetForTests();
}

}  // namespace
}  // namespace pel
