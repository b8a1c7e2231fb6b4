// Analytics as the built program sends it, in two scripted headless runs that play the first level,
// every group carried to its place until the level completes: on a fresh data folder, where the consent
// window's Accept (outside the consent region) settles both answers and the level's events are
// recorded in that first session; with both consent answers in the
// settings before the start, the analytics log beside the data folder holds the service's set-up, the
// screen views, the level's start and completion events with their parameters, and the next level's
// start once Next is pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/storage/settings_store.h"
#include "player_run.h"

namespace pel::test {
namespace {

class AnalyticsRun : public PlayerRun {
 protected:
  std::filesystem::path LogPath() const { return DataDir().string() + "-services/analytics.jsonl"; }
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(LogPath());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
  }
  std::vector<nlohmann::json> Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& l : Lines())
      if (l.is_object() && l.value("event", "") == name) out.push_back(l["params"]);
    return out;
  }
  // Both consent answers, stored before the program starts.
  void AnswerConsent() {
    std::filesystem::create_directories(run_);
    SettingsStore store(SettingsPath());
    store.SetInt("GDPRPopup", 1);
    store.SetInt("GDPRPopupNewFlow", 2);
    store.SetInt("PersonalizeOfferAcceptSet", 1);
    ASSERT_TRUE(store.Save().ok());
  }
  // The menu's Classic button at 5.7 s (the first tap plays level 1), once the service (with consent) is ready; the level's start analytics
  // follow 2.5 s after its cover goes. A first look (in a data folder of its own) tells which groups
  // the tray holds; the script then carries each to its place, dumps the level-complete popup and
  // presses Next.
  std::string PlayFirstLevel(const std::string& play = "AT 5.7 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode\n") {
    const std::filesystem::path keep = run_;
    EXPECT_EQ(Run("look", "540x960", play + "AT 10 dump look.json\n"), 0) << Log();
    const auto groups = TrayGroups(Dump("look.json"));
    EXPECT_GE(groups.size(), 2u);
    run_ = keep;
    double at = 10.5;
    std::string script = play + "AT 10.4 dump level.json\n" + CarryGroups(groups, at);
    at += 3.5;
    script += "AT " + std::to_string(at) + " dump complete.json\n";
    script += "AT " + std::to_string(at + 3.0) + " tap UICanvas/LevelCompletedPopupAB/SafeArea/MainContent/MiddleContianer/NextBlueBtn\n";
    script += "AT " + std::to_string(at + 9.0) + " dump next.json\n";
    return script;
  }
  void ExpectPlayed() {
    EXPECT_EQ(Windows(Dump("level.json")), (std::vector<std::string>{"Gameplay", "MainMenu"}));
    EXPECT_EQ(Windows(Dump("complete.json")), (std::vector<std::string>{"LevelCompletedPopupAB", "Gameplay", "MainMenu"}));
    EXPECT_EQ(Dump("complete.json")["player"]["classicLastUnlockLevel"], 2);
    EXPECT_EQ(Dump("next.json")["player"]["currentLevel"], 2);
  }
};

// A first launch outside the consent region (the run's locale is en_US): the consent window's Accept
// settles both answers, so the services start with it and the first level's start and completion are
// recorded in that same session.
TEST_F(AnalyticsRun, AFreshFolderRecordsTheFirstLevelOnceConsentIsAccepted) {
  run_ = dir_ / "fresh";
  consented = false;
  const std::string script = PlayFirstLevel("AT 5.0 tap UICanvas/GDPRPopup/SafeArea/MainContent/btnAccept\n");
  ASSERT_EQ(Run("fresh", "540x960", script), 0) << Log();
  ExpectPlayed();
  ASSERT_TRUE(std::filesystem::exists(LogPath())) << "no analytics after consent\n" << Log();
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "analytics.jsonl"));
  EXPECT_EQ(Events("level_started").front(), (nlohmann::json{{"classic", "level-1"}}));
  EXPECT_EQ(Events("level_completed"), (std::vector<nlohmann::json>{{{"classic", "level-1"}}}));
}

TEST_F(AnalyticsRun, WithBothConsentAnswersTheLevelStartAndCompletionAreRecorded) {
  run_ = dir_ / "consent";
  const std::string script = PlayFirstLevel();
  AnswerConsent();
  ASSERT_EQ(Run("consent", "540x960", script), 0) << Log();
  ExpectPlayed();
  ASSERT_TRUE(std::filesystem::exists(LogPath())) << Log();
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "analytics.jsonl"));  // beside, not inside
  const auto lines = Lines();
  for (const auto& l : lines) EXPECT_FALSE(l.is_discarded());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), nlohmann::json({{"collection_enabled", true}}));
  EXPECT_EQ(Events("customization"), (std::vector<nlohmann::json>{{{"theme", "0"}}}));
  EXPECT_EQ(Events("tutorial_begin").size(), 1u);
  // Level 1's start, its completion, then level 2's start after Next.
  EXPECT_EQ(Events("mode_played"), (std::vector<nlohmann::json>{{{"mode", "classic"}}, {{"mode", "classic"}}}));
  EXPECT_EQ(Events("level_started"), (std::vector<nlohmann::json>{{{"classic", "level-1"}}, {{"classic", "level-2"}}}));
  EXPECT_EQ(Events("level_completed"), (std::vector<nlohmann::json>{{{"classic", "level-1"}}}));
  EXPECT_EQ(Events("level_up"), (std::vector<nlohmann::json>{{{"level", "1"}}}));
  EXPECT_EQ(Events("level_end"), (std::vector<nlohmann::json>{{{"level_name", "1"}}}));
  // The common level start carries the Classic frontier: 1, then 2.
  EXPECT_EQ(Events("level_start"), (std::vector<nlohmann::json>{{{"level_name", "1"}}, {{"level_name", "2"}}}));
  bool levelProperty = false;
  for (const auto& l : lines) levelProperty |= l.value("user_property", "") == "Levelcomplete" && l.value("value", "") == "1";
  EXPECT_TRUE(levelProperty);
  // The order: the start comes before the completion.
  std::vector<std::string> order;
  for (const auto& l : lines)
    if (l.value("event", "").rfind("level_", 0) == 0) order.push_back(l["event"]);
  EXPECT_EQ(order, (std::vector<std::string>{"level_started", "level_start", "level_up", "level_end", "level_completed",
                                             "level_started", "level_start"}));
  // The windows reported as they stayed on top: the level, the popup, the level again after Next.
  EXPECT_EQ(Events("screen_view"), (std::vector<nlohmann::json>{{{"screen_name", "Gameplay"}},
                                                                {{"screen_name", "LevelCompletedPopupAB"}},
                                                                {{"screen_name", "Gameplay"}}}));
}

}  // namespace
}  // namespace pel::test
