// Analytics as the built program sends it, in two scripted headless runs that play the first level from
// the menu: on a fresh data folder, where the consent questions are not answered, not a line is written;
// with both consent answers in the settings before the start, the analytics log beside the data folder
// holds the service's set-up, the screen views and the level's start events with their parameters.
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
    store.SetInt("PersonalizeOfferAcceptSet", 1);
    ASSERT_TRUE(store.Save().ok());
  }
  // The menu's Play at 5.5 s, once the service (with consent) is ready; the level's start analytics
  // follow 2.5 s after its cover goes.
  static std::string PlayFirstLevel() {
    return "AT 5.5 tap UICanvas/MainMenu/SafeArea/btnPlay\n"
           "AT 10.5 dump level.json\n";
  }
};

TEST_F(AnalyticsRun, WithoutConsentAnswersNoLineIsWritten) {
  run_ = dir_ / "fresh";
  ASSERT_EQ(Run("fresh", "540x960", PlayFirstLevel()), 0) << Log();
  EXPECT_EQ(Windows(Dump("level.json")), (std::vector<std::string>{"Gameplay", "MainMenu"}));
  EXPECT_FALSE(std::filesystem::exists(LogPath())) << "analytics written before consent";
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "analytics.jsonl"));
}

TEST_F(AnalyticsRun, WithBothConsentAnswersTheLevelStartIsRecorded) {
  run_ = dir_ / "consent";
  AnswerConsent();
  ASSERT_EQ(Run("consent", "540x960", PlayFirstLevel()), 0) << Log();
  EXPECT_EQ(Windows(Dump("level.json")), (std::vector<std::string>{"Gameplay", "MainMenu"}));
  ASSERT_TRUE(std::filesystem::exists(LogPath())) << Log();
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "analytics.jsonl"));  // beside, not inside
  const auto lines = Lines();
  for (const auto& l : lines) EXPECT_FALSE(l.is_discarded());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), nlohmann::json({{"collection_enabled", true}}));
  EXPECT_EQ(Events("customization"), (std::vector<nlohmann::json>{{{"theme", "0"}}}));
  EXPECT_EQ(Events("tutorial_begin").size(), 1u);
  EXPECT_EQ(Events("mode_played"), (std::vector<nlohmann::json>{{{"mode", "classic"}}}));
  EXPECT_EQ(Events("level_started"), (std::vector<nlohmann::json>{{{"classic", "level-1"}}}));
  EXPECT_EQ(Events("level_start"), (std::vector<nlohmann::json>{{{"level_name", "1"}}}));
  // The level window was reported as it opened.
  EXPECT_EQ(Events("screen_view"), (std::vector<nlohmann::json>{{{"screen_name", "Gameplay"}}}));
}

}  // namespace
}  // namespace pel::test
