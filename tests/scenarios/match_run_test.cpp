// Two game programs meet through the room service (RELAY_URL; scripts/test.sh starts it): two headless runs
// paced to the wall clock (--realtime), each a consented player past three matches with multiplayer
// unlocked, press the menu's match button and the search's Play at the same moment; both end in the match
// level of one room, each naming the other as its opponent, with the same rounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "player_run.h"

namespace pel::test {
namespace {

class MatchRun : public PlayerRun {};

TEST_F(MatchRun, TwoProgramsMeetInOneRoomAndPlayTheSameRounds) {
  const char* url = std::getenv("RELAY_URL");
  if (url == nullptr || *url == 0) GTEST_SKIP() << "no room service: RELAY_URL is not set (scripts/test.sh starts it)";
  const std::string script =
      "AT 5 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnMultiplayerMode\n"
      "AT 6.5 tap UICanvas/opponentFindScreen/SafeArea/MainContent/btnPlay\n"
      "AT 24 dump match.json\n";
  std::string cmd = "(";
  for (const char* name : {"a", "b"}) {
    const std::filesystem::path run = dir_ / name;
    std::filesystem::create_directories(run);
    const std::filesystem::path data = run / "data";
    WriteConsentedFixture(data);
    {
      SettingsStore store(data.string() + "-settings.sqlite3");
      store.SetInt("is_multiplayer_Unlocked", 1);
      store.SetInt("multiplayer_isPlayFirstTime", 3);
      store.SetInt("FisrttimeHelpDone", 2);
      ASSERT_TRUE(store.Save().ok());
    }
    std::ofstream(run / "script.txt") << script;
    cmd += "cd '" + run.string() + "' && LC_ALL= LANG=en_US.UTF-8 '" + PELMORA_PROGRAM +
           "' --headless --realtime --size 540x960 --data-dir data --script script.txt --seconds 25 --relay '" + url +
           "' > run.log 2>&1 & ";
  }
  cmd += "wait)";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto read = [&](const char* name) {
    std::ifstream in(dir_ / name / "match.json");
    nlohmann::json j;
    if (in) in >> j;
    return j;
  };
  auto log = [&](const char* name) {
    std::ifstream in(dir_ / name / "run.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const nlohmann::json a = read("a"), b = read("b");
  ASSERT_FALSE(a.is_null()) << log("a");
  ASSERT_FALSE(b.is_null()) << log("b");
  EXPECT_EQ(Windows(a).front(), "Gameplay") << log("a");
  EXPECT_EQ(Windows(b).front(), "Gameplay") << log("b");
  ASSERT_EQ(a["player"]["matchRounds"].size(), 3u) << log("a");
  EXPECT_EQ(a["player"]["matchRounds"], b["player"]["matchRounds"]);
  EXPECT_FALSE(a["player"]["opponent"].get<std::string>().empty());
  EXPECT_FALSE(b["player"]["opponent"].get<std::string>().empty());
}

}  // namespace
}  // namespace pel::test
