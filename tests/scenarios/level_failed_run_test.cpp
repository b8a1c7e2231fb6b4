// The level-failed popup in a headless run of the program with the developer aids, for a player past the
// first lesson: the level window's fail button opens the popup over level 1 (title, video retry label); Retry
// starts level 1 again in the same level window with its groups in the tray; failing again and Home leaves
// the level for the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/settings_store.h"
#include "player_run.h"

namespace pel::test {
namespace {

using LevelFailRun = PlayerRun;

const std::string kLevel = "UICanvas/Gameplay/SafeArea/";
const std::string kFail = kLevel + "DeveloperButtons/btnLevelFail";
const std::string kPopup = "UICanvas/LevelFailedPopupAB/SafeArea/MainContent/";

TEST_F(LevelFailRun, TheFailButtonOpensThePopupRetryReplaysTheLevelAndHomeOpensTheMap) {
  // A player past level 1's lesson (which holds the level's buttons until its groups are placed).
  ASSERT_EQ(Run("fail", "540x960", "AT 1 dump start.json\n"), 0) << Log();
  SettingsStore(SettingsPath()).SetInt("FisrttimeHelpDone", 2);
  std::string script = "AT 3.5 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode\n";
  auto line = [&](double t, const std::string& what) { script += "AT " + std::to_string(t) + " " + what + "\n"; };
  line(8.0, "tap " + kFail);
  line(9.5, "dump failed.json");
  line(9.5, "screenshot failed.png");
  line(10.0, "tap " + kPopup + "ButtonColumn/btnTryAgain");
  line(13.0, "dump retry.json");
  line(13.5, "tap " + kFail);
  line(15.0, "tap " + kPopup + "btnHome");
  line(18.0, "dump home.json");
  ASSERT_EQ(Run("fail", "540x960", script, "--developer"), 0) << Log();
  const nlohmann::json failed = Dump("failed.json");
  EXPECT_EQ(Windows(failed), (std::vector<std::string>{"LevelFailedPopupAB", "Gameplay", "MainMenu"}));
  EXPECT_EQ(TextOf(failed, kPopup + "LevelFailTital"), "LEVEL 1");
  EXPECT_EQ(TextOf(failed, kPopup + "ButtonColumn/videobtn_Green/retryText"), "Retry with +30 s");

  const nlohmann::json retry = Dump("retry.json");
  EXPECT_EQ(Windows(retry), (std::vector<std::string>{"Gameplay", "MainMenu"}));
  EXPECT_EQ(TextOf(retry, kLevel + "NormalGamePlay/TopPanel_P/levelNoText"), "Level 1");
  EXPECT_GE(TrayGroups(retry).size(), 2u) << "the level's groups are back in the tray";
  EXPECT_EQ(retry["player"]["classicLastUnlockLevel"], 1) << "a failed level unlocks nothing";

  EXPECT_EQ(Windows(Dump("home.json")), (std::vector<std::string>{"EpisodeScreen", "MainMenu"}));
}

}  // namespace
}  // namespace pel::test
