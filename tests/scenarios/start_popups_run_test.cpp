// The main menu's start as the built program meets it, in scripted headless runs on the device clock of
// --clock: a first launch (a fresh data folder) meets the consent window, and its Accept leads straight
// into level 1; a returning player meets the social-login offer and the daily reward in the fifth session
// and the new-daily-challenge invitation in the sixth, each once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/settings_store.h"
#include "player_run.h"

namespace pel::test {
namespace {

using Stack = std::vector<std::string>;
constexpr const char* kClock = "--clock 2026-12-28T09:30:00+01:00";

class StartPopupsRun : public PlayerRun {};

TEST_F(StartPopupsRun, AFirstLaunchMeetsConsentThenLevelOne) {
  consented = false;
  ASSERT_EQ(Run("first", "540x960",
                "AT 4.5 dump consent.json\n"
                "AT 5 tap UICanvas/GDPRPopup/SafeArea/MainContent/btnAccept\n"
                "AT 8 dump level.json\n",
                kClock),
            0)
      << Log();
  EXPECT_EQ(Windows(Dump("consent.json")), (Stack{"GDPRPopup", "MainMenu"}));
  EXPECT_EQ(Windows(Dump("level.json")), (Stack{"Gameplay", "MainMenu"}));
  EXPECT_EQ(Dump("level.json")["player"]["currentLevel"], 1);
  SettingsStore settings(SettingsPath());
  EXPECT_EQ(settings.GetInt("GDPRPopup", 0), 1);
  EXPECT_EQ(settings.GetInt("GDPRPopupNewFlow", 1), 2);
  // Outside the consent region (the run's locale is en_US) the Accept settles the personalised-ads
  // answer at once, so the services start in this first session.
  EXPECT_EQ(settings.GetInt("PersonalizeOfferAcceptSet", -1), 1);
  EXPECT_EQ(settings.GetInt("GDPR_user", -1), 0);
}

// The fifth session: the offer, then once it is closed the reward. The end-of-window reminder, which
// runs with the chain 3 s after the start, has recorded the invitation for this run (the window is less
// than 23 hours old, so it showed nothing), so the invitation comes in the sixth session, on the same
// day, where neither the offer (6 is not listed) nor the reward (picked today) is due.
TEST_F(StartPopupsRun, TheFifthAndSixthSessionsOfferLoginTheRewardAndTheNewChallengeInTurn) {
  {
    std::filesystem::create_directories(dir_ / "five");
    SettingsStore settings((dir_ / "five" / "data").string() + "-settings.sqlite3");
    settings.SetInt("currentSessionCount", 4);  // this launch is the fifth
    ASSERT_TRUE(settings.Save().ok());
  }
  const std::string content = "UICanvas/DailyRewardPopup/SafeArea/MainContent/";
  ASSERT_EQ(Run("five", "540x960",
                "AT 8 dump login.json\n"
                "AT 8.5 tap UICanvas/LoginToFacebookPopup/SafeArea/MainContent/btnClose\n"
                "AT 11 dump reward.json\n"
                "AT 11.2 tap " + content + "card_1\n"
                "AT 14.5 dump picked.json\n"
                "AT 14.6 tap " + content + "nothanks_text\n"
                "AT 17.5 dump after.json\n",
                kClock),
            0)
      << Log();
  EXPECT_EQ(Windows(Dump("login.json")), (Stack{"LoginToFacebookPopup", "MainMenu"}));
  EXPECT_EQ(Windows(Dump("reward.json")), (Stack{"DailyRewardPopup", "MainMenu"}));
  EXPECT_FALSE(TextOf(Dump("picked.json"), content + "cardAnimObj/rewadTxt").empty());
  EXPECT_EQ(Windows(Dump("after.json")), (Stack{"MainMenu"}));
  {
    SettingsStore settings(SettingsPath());
    EXPECT_EQ(settings.GetInt("currentSessionCount", 0), 5);
    // The pick on the given clock's local date (28 December, day 362).
    EXPECT_EQ(settings.GetInt("LastDailyRewardCollectedDay", 0), 362);
    EXPECT_EQ(settings.GetInt("LastDailyRewardCollectedYear", 0), 2026);
    EXPECT_EQ(settings.GetInt("CollectedDRCnt", 0), 1);
    EXPECT_EQ(settings.GetInt("NewDailyPuzlePopUp", 0), 0);
  }

  ASSERT_EQ(Run("five", "540x960", "AT 8 dump six.json\n", kClock), 0) << Log();
  EXPECT_EQ(Windows(Dump("six.json")), (Stack{"DailyChallengeEnable", "MainMenu"}));
  SettingsStore settings(SettingsPath());
  EXPECT_EQ(settings.GetInt("currentSessionCount", 0), 6);
  EXPECT_EQ(settings.GetInt("NewDailyPuzlePopUp", 0), 1);
  EXPECT_EQ(settings.GetInt("CollectedDRCnt", 0), 1) << "no second reward on the same day";
}

}  // namespace
}  // namespace pel::test
