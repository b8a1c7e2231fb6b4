// The lives and the shops in a headless run of the program, in both window sizes, with the try-out script
// scripts/runs/lives.txt: a returning player with 1 life, 500 coins and no hints opens the refill popup
// from the menu's lives panel; a video adds 3 lives and the coins fill the rest; the match button's search
// spends a life from full and the panel counts from 29:59; leaving the search gives the life back; in
// level 1 the empty hint opens the power shop and its first pack raises the hint count to 1.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/storage/settings_store.h"
#include "player_run.h"

namespace pel::test {
namespace {

const std::string kMenu = "UICanvas/MainMenu/SafeArea/";
const std::string kPanel = kMenu + "LifePanel/";
const std::string kRefill = "UICanvas/LifeRefillPopup/SafeArea/MainContent/";
const std::string kThanks = "UICanvas/ThanksForLife/SafeArea/MainContent/";
const std::string kSearchPanel = "UICanvas/opponentFindScreen/SafeArea/MainContent/LifePanel/";
const std::string kHint = "UICanvas/Gameplay/SafeArea/NormalGamePlay/PowerUpContainer/btnHintPower/PowerCounter/txt_count";
const std::string kShopRow = "UICanvas/PowerShopPopup/SafeArea/MainContent/row_1/";

class LivesRun : public PlayerRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(LivesRun, AVideoAndCoinsRefillASearchSpendsALifeAndAnEmptyHintOpensTheShop) {
  const std::string size = GetParam();
  ASSERT_EQ(Run("lives", size, "AT 4 dump start.json\n"), 0) << Log();
  // The player of the script's first lines: 1 life stamped at the clock's start, 500 coins, no hints.
  EditSavedProgress(
      [](UserProfileData& d) {
        d._TotalCoins = 500;
        d._MagnetPowerCount = 0;
      },
      {{"livesCount", 1}, {"FisrttimeHelpDone", 2}, {"is_multiplayer_Unlocked", 1}, {"multiplayer_isPlayFirstTime", 3}});
  SettingsStore(SettingsPath())
      .SetString("lastLifeRefilledTime", std::to_string(ToBinary(TicksFromCivil(CivilTime{2026, 3, 28, 12, 0, 0, 0}), TimeKind::Local)));
  std::ifstream in(std::string(PELMORA_SOURCE_DIR) + "/scripts/runs/lives.txt");
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(script.empty());
  ASSERT_EQ(Run("lives", size, script, "--seconds 37 --clock 2026-03-28T12:00:00Z --ads complete"), 0) << Log();

  const nlohmann::json menu = Dump("01_menu.json");
  EXPECT_EQ(Windows(menu), (std::vector<std::string>{"MainMenu"}));
  EXPECT_EQ(TextOf(menu, kPanel + "imgLife/txtLives"), "1");
  EXPECT_EQ(TextOf(menu, kPanel + "txtRefillTime").rfind("Next in 29:5", 0), 0u) << TextOf(menu, kPanel + "txtRefillTime");

  const nlohmann::json refill = Dump("02_refill.json");
  EXPECT_EQ(Windows(refill).front(), "LifeRefillPopup");
  EXPECT_EQ(TextOf(refill, kRefill + "YouHave/txtyouHave"), "You have 1 lives");
  EXPECT_EQ(TextOf(refill, kRefill + "btnCoins/Text"), "200");

  const nlohmann::json video = Dump("03_video_thanks.json");
  EXPECT_EQ(Windows(video), (std::vector<std::string>{"ThanksForLife", "MainMenu"}));
  EXPECT_EQ(TextOf(video, kThanks + "txtCoinValue"), " + 3");
  EXPECT_EQ(TextOf(video, kPanel + "imgLife/txtLives"), "4");
  EXPECT_EQ(video["player"]["coins"], 500) << "a video costs no coins";

  EXPECT_EQ(TextOf(Dump("04_refill_again.json"), kRefill + "YouHave/txtyouHave"), "You have 4 lives");
  const nlohmann::json coins = Dump("05_coin_thanks.json");
  EXPECT_EQ(Windows(coins), (std::vector<std::string>{"ThanksForLife", "MainMenu"}));
  EXPECT_EQ(TextOf(coins, kThanks + "txtCoinValue"), " + 1");
  EXPECT_EQ(TextOf(coins, kPanel + "imgLife/txtLives"), "5");
  EXPECT_EQ(TextOf(coins, kPanel + "txtRefillTime"), "Full");
  EXPECT_EQ(coins["player"]["coins"], 300) << "the refill's 200 coins";

  const nlohmann::json search = Dump("06_search.json");
  EXPECT_EQ(Windows(search), (std::vector<std::string>{"opponentFindScreen", "MainMenu"}));
  EXPECT_EQ(TextOf(search, kSearchPanel + "imgLife/txtLives"), "4");
  EXPECT_EQ(TextOf(search, kSearchPanel + "txtRefillTime"), "Next in 29:59");
  EXPECT_EQ(TextOf(search, kPanel + "txtRefillTime"), "Next in 29:59");
  const nlohmann::json left = Dump("07_search_left.json");
  EXPECT_EQ(Windows(left), (std::vector<std::string>{"MainMenu"}));
  EXPECT_EQ(TextOf(left, kPanel + "imgLife/txtLives"), "5") << "a search left before its end gives its life back";

  const nlohmann::json level = Dump("08_level.json");
  EXPECT_EQ(Windows(level).front(), "Gameplay");
  const nlohmann::json* counter = Object(level, kHint);
  ASSERT_NE(counter, nullptr);
  EXPECT_FALSE((*counter)["active"].get<bool>()) << "an empty power shows no count";
  const nlohmann::json shop = Dump("09_power_shop.json");
  EXPECT_EQ(Windows(shop).front(), "PowerShopPopup");
  EXPECT_EQ(TextOf(shop, kShopRow + "btn-buy/value"), "150");
  EXPECT_EQ(TextOf(shop, kShopRow + "desc"), "Hints: 1");
  const nlohmann::json bought = Dump("10_bought.json");
  EXPECT_EQ(Windows(bought).front(), "Gameplay");
  EXPECT_EQ(TextOf(bought, kHint), "1");
  EXPECT_EQ(bought["player"]["coins"], 150);
  EXPECT_EQ(SettingsStore(SettingsPath()).GetInt("livesCount", -1), 5);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, LivesRun, ::testing::Values("540x960", "960x540"),
                         [](const auto& info) { return std::string(info.param) == "540x960" ? "Portrait" : "Landscape"; });

}  // namespace
}  // namespace pel::test
