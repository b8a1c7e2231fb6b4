// The daily challenge as the built program runs it headless on a given clock: from the menu's daily
// button, the three puzzles played one after another (each ended by the developer button that completes
// the level with its payment, Next leading
// back to the daily window, the Medium puzzle unlocked by coins), the wait notice after the third, then the
// device clock moved past the window's 24 hours: the notice closes itself, and the daily window opened
// again from the menu has its play marks back, no ticks, the Medium lock back and a full day to go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/settings_store.h"
#include "player_run.h"

namespace pel::test {
namespace {

class DailyRun : public PlayerRun {
 protected:
  static bool Active(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = Object(dump, path);
    EXPECT_NE(o, nullptr) << path;
    return o != nullptr && (*o)["active"].get<bool>();
  }
};

TEST_F(DailyRun, ThreePuzzlesTheWaitNoticeAndARollover) {
  const std::string menuDaily = "UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnDailyChallenge";
  const std::string daily = "UICanvas/DailyChallenge/SafeArea/MainContent/";
  const std::string complete = "UICanvas/Gameplay/SafeArea/DeveloperButtons/btnLevelCompleteCall";
  const std::string next = "UICanvas/LevelCompletedPopupAB/SafeArea/MainContent/MiddleContianer/NextBlueBtn";
  std::string script = "AT 4 tap " + menuDaily + "\nAT 5.5 dump 01-daily.json\n";
  double at = 6;
  int step = 2;
  // Easy, Hard, then Medium by coins.
  for (const std::string card : {"btnEasy", "btnHard", "btnMedium/coin2_btn"}) {
    script += "AT " + std::to_string(at) + " tap " + daily + card + "\n";
    script += "AT " + std::to_string(at + 4.8) + " dump 0" + std::to_string(step) + "-level.json\n";
    script += "AT " + std::to_string(at + 5) + " tap " + complete + "\n";
    script += "AT " + std::to_string(at + 10) + " tap " + next + "\n";
    script += "AT " + std::to_string(at + 12) + " dump 0" + std::to_string(step + 1) + "-after.json\n";
    at += 13;
    step += 2;
  }
  // The wait notice is up over the menu (dump 07); a day later it closes itself; the daily again.
  script += "AT " + std::to_string(at) + " clock +86400\n";
  script += "AT " + std::to_string(at + 2.5) + " dump 08-notice-gone.json\n";
  script += "AT " + std::to_string(at + 3) + " tap " + menuDaily + "\n";
  script += "AT " + std::to_string(at + 4.5) + " dump 09-next-day.json\nAT " + std::to_string(at + 4.5) +
            " screenshot 09-next-day.png\n";
  // A player who answered the consent questions and took today's daily reward (local day 87 of 2026), so
  // the menu's start-up windows stay away from the daily button.
  run_ = dir_ / "run";
  {
    std::filesystem::create_directories(run_);
    SettingsStore store(SettingsPath());
    store.SetInt("GDPRPopup", 1);
    store.SetInt("GDPRPopupNewFlow", 2);
    store.SetInt("PersonalizeOfferAcceptSet", 1);
    store.SetInt("LastDailyRewardCollectedDay", 87);
    store.SetInt("LastDailyRewardCollectedYear", 2026);
    store.SetInt("FisrttimeHelpDone", 2);  // the first level's drag lesson is taken
    ASSERT_TRUE(store.Save().ok());
  }
  ASSERT_EQ(Run("run", "540x960", script, "--developer --clock 2026-03-28T09:30:00+01:00"), 0) << Log();

  const nlohmann::json opened = Dump("01-daily.json");
  EXPECT_EQ(Windows(opened).front(), "DailyChallenge");
  EXPECT_EQ(TextOf(opened, daily + "TimerRow/txt_24HoutTimer").substr(0, 7), "23:59:5");
  EXPECT_TRUE(Active(opened, daily + "btnMedium/lock2_btn"));
  // Each puzzle of its difficulty in the level window, then back to the daily window with its tick.
  const char* names[] = {"btnEasy", "btnHard", "btnMedium"};
  const char* ticks[] = {"tick_btn", "tick3_btn", "tick2_btn"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const nlohmann::json level = Dump("0" + std::to_string(2 + 2 * i) + "-level.json");
    EXPECT_EQ(Windows(level).front(), "Gameplay") << Log();
    if (i < 2) {
      const nlohmann::json after = Dump("0" + std::to_string(3 + 2 * i) + "-after.json");
      ASSERT_EQ(Windows(after).front(), "DailyChallenge");
      EXPECT_TRUE(Active(after, daily + names[i] + "/" + ticks[i]));
      EXPECT_FALSE(Active(after, daily + names[i] + "/" + (i == 0 ? "Play_btn" : "Play3_btn")));
    }
  }
  // After the third: the level window is left for the menu and the wait notice counts down over it.
  const nlohmann::json notice = Dump("07-after.json");
  ASSERT_EQ(Windows(notice).front(), "DailyChallengeDisable") << Log();
  const std::string left = TextOf(notice, "UICanvas/DailyChallengeDisable/SafeArea/MainContent/txt_24HoutTimer");
  EXPECT_EQ(left.substr(0, 4), "23:5") << left;
  EXPECT_EQ(Windows(notice), (std::vector<std::string>{"DailyChallengeDisable", "MainMenu"}));
  // A day later: the notice closed itself.
  EXPECT_EQ(Windows(Dump("08-notice-gone.json")), std::vector<std::string>{"MainMenu"});
  // The next day's daily window: the play marks are back, no ticks, the Medium puzzle locked again (its
  // coin unlock lasted one window), a fresh day.
  const nlohmann::json nextDay = Dump("09-next-day.json");
  ASSERT_EQ(Windows(nextDay).front(), "DailyChallenge") << Log();
  EXPECT_TRUE(Active(nextDay, daily + "btnEasy/Play_btn"));
  EXPECT_TRUE(Active(nextDay, daily + "btnHard/Play3_btn"));
  EXPECT_FALSE(Active(nextDay, daily + "btnEasy/tick_btn"));
  EXPECT_TRUE(Active(nextDay, daily + "btnMedium/lock2_btn"));
  EXPECT_EQ(TextOf(nextDay, daily + "TimerRow/txt_24HoutTimer").substr(0, 6), "23:59:");
  SettingsStore store(SettingsPath());
  EXPECT_EQ(store.GetInt("DCEasyLevel", 0), 2);  // the next puzzle after the one played
  EXPECT_EQ(store.GetInt("CoinUsed_1", 0), 0);
  EXPECT_FALSE(store.HasKey("DailyPuzzleLastPlayedMode"));
}

}  // namespace
}  // namespace pel::test
