// Collecting an achievement reward in the built program, headless at 540x960, with a data folder whose
// achievements file has the first tier of "Classic Player" ready (tests/fixtures/achievement-ready):
// the menu's game-service button opens the achievements screen (no game service to sign in to), the
// row's collect opens the reward popup with the 25 coins already credited, the video pays 50 more, and
// once the popup closes the row shows its second tier; back on the menu the badge is gone. Screenshots
// at each step are written beside the dumps for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player_run.h"

namespace pel::test {
namespace {

using AchievementsRun = PlayerRun;

TEST_F(AchievementsRun, MenuAchievementsCollectVideoBack) {
  const std::string screen = "UICanvas/AchievementScreen/SafeArea/MainContent/";
  const std::string row = screen + "Scroll View/Content/ach-1/";
  const std::string popup = "UICanvas/AchievementCollectVideo/SafeArea/MainContent/";
  // The first run makes the data folder; the fixture's achievements file then replaces the new one.
  ASSERT_EQ(Run("run", "540x960", "AT 2 dump 00.json\n"), 0) << Log();
  const int coinsBefore = Dump("00.json")["player"]["coins"].get<int>();
  std::filesystem::copy_file(std::filesystem::path(PELMORA_SOURCE_DIR) / "tests/fixtures/achievement-ready/AchievementData.xml",
                             DataDir() / "AchievementData.xml", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(DataDir() / "AchievementData.xml.bak");
  ASSERT_EQ(Run("run", "540x960",
                "AT 3.6 dump 01-menu.json\n"
                "AT 3.8 tap UICanvas/MainMenu/SafeArea/Topcontainer/Btn_GPGS\n"
                "AT 5.5 screenshot 02-screen.png\n"
                "AT 5.5 dump 02-screen.json\n"
                "AT 6 tap " + row + "reward-content/btn-collect\n"
                "AT 7 screenshot 03-popup-opening.png\n"
                "AT 7 dump 03-popup-opening.json\n"
                "AT 10 screenshot 04-offer.png\n"
                "AT 10.2 tap " + popup + "btnWatchVideo\n"
                "AT 12 screenshot 05-video.png\n"
                "AT 17 screenshot 06-paid.png\n"
                "AT 17 dump 06-paid.json\n"
                "AT 17.5 tap " + popup + "btnGreat\n"
                "AT 18.4 screenshot 07-row-animating.png\n"
                "AT 21 screenshot 08-row-next-tier.png\n"
                "AT 21 dump 08-row-next-tier.json\n"
                "AT 21.5 tap " + screen + "btnClose\n"
                "AT 25 dump 09-menu.json\n"),
            0)
      << Log();
  auto active = [](const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = Object(dump, path);
    return o && o->value("active", false);
  };
  auto text = [](const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = Object(dump, path);
    return o && o->contains("text") ? (*o)["text"].get<std::string>() : std::string("<none>");
  };
  const std::string badge = "UICanvas/MainMenu/SafeArea/Topcontainer/Btn_GPGS/achievementNotification";
  EXPECT_TRUE(active(Dump("01-menu.json"), badge));

  const nlohmann::json list = Dump("02-screen.json");
  EXPECT_EQ(Windows(list).front(), "AchievementScreen");
  EXPECT_TRUE(active(list, row + "reward-content/btn-collect"));
  EXPECT_EQ(text(list, row + "text-contents/txt-title"), "Classic Player");
  EXPECT_EQ(text(list, row + "progress-content/txt_achScore"), "10/10");

  const nlohmann::json opening = Dump("03-popup-opening.json");
  EXPECT_EQ(Windows(opening).front(), "AchievementCollectVideo");
  EXPECT_EQ(opening["player"]["coins"].get<int>(), coinsBefore + 25);

  const nlohmann::json paid = Dump("06-paid.json");
  EXPECT_EQ(paid["player"]["coins"].get<int>(), coinsBefore + 75);
  EXPECT_EQ(text(paid, popup + "txt_title"), "Congratulations!");
  EXPECT_EQ(text(paid, popup + "CoinGroup/txt_coinValue"), "50");

  const nlohmann::json next = Dump("08-row-next-tier.json");
  EXPECT_EQ(Windows(next).front(), "AchievementScreen");
  EXPECT_EQ(text(next, row + "text-contents/txt-desc"), "Complete 50 levels in Classic mode");
  EXPECT_EQ(text(next, row + "reward-content/txt-rewardValue"), "50");
  EXPECT_TRUE(active(next, row + "stars-content/star-1/enable-star"));
  EXPECT_FALSE(active(next, row + "stars-content/star-2/enable-star"));

  const nlohmann::json menu = Dump("09-menu.json");
  EXPECT_EQ(Windows(menu).front(), "MainMenu");
  EXPECT_FALSE(active(menu, badge));
  EXPECT_EQ(menu["player"]["coins"].get<int>(), coinsBefore + 75);
  for (const char* shot : {"02-screen.png", "04-offer.png", "06-paid.png", "08-row-next-tier.png"})
    EXPECT_TRUE(std::filesystem::exists(File(shot))) << shot;
}

}  // namespace
}  // namespace pel::test
