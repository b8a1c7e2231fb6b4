// The shops on the level window's world: the power shop's rows from its shop string (defaults, hostile
// strings), buying at the exact price and one coin short, a blocked press that buys nothing, the video
// that pays and keeps the shop open; the coin shop's open count, layouts, first-instance rule, videos
// (two in a row pay twice, another window's video nothing) and a turn just after a video.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/level_window_world.h"
#include "platform/base/prng.h"
#include "platform/services/device_network.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/button.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/windows/input_controller.h"
#include "shops/coin_shop_popup.h"
#include "shops/power_shop_popup.h"
#include "shops/shop_strings.h"
#include "state/config/remote_config.h"

namespace pel {
namespace {

// One running level-window world for one test or one table case, with the ad controller, the
// network answer and the remote record set to a known start. Those three are process-wide, so the
// destructor puts them back before the next case builds its own world. The member world is built
// before the constructor body and destroyed after the destructor body, so both bodies can use it.
class ShopWorld {
 public:
  ShopWorld() {
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(true);
    remote = w.engine.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
    w.Advance(1.0);
  }
  ~ShopWorld() {
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(std::nullopt);
    // The static handle is cleared while the world still lives, so it does not go on naming a
    // component of a world that is gone.
    RemoteConfig::instance = Handle<RemoteConfig>();
  }
  // The profile call takes a change, not a total: with 40 coins, SetCoins(0) passes -40. This
  // gives an exact balance whatever the world started with.
  void SetCoins(int n) { w.profile->UpdateTotalCoin(n - w.profile->GetTotalCoin(), CoinType::freeCoins, false); }
  // The type has to be set before any frame runs, because the rows are filled from it during the
  // 0.8 seconds that follow. The shop returned is ready to be read and pressed.
  PowerShopPopup* OpenPowerShop(int type) {
    GameObject* o = w.stack->SpawnUIScreen("PowerShopPopup", false, true);
    auto* shop = o->GetComponent<PowerShopPopup>();
    shop->thisPowerDataType = type;  // right after opening, as the level window does
    w.Advance(0.8);
    return shop;
  }
  GameObject* Row(PowerShopPopup* shop, int i) { return shop->powerObjects[static_cast<std::size_t>(i)].Get(); }
  std::string TextOf(GameObject* o, const std::string& path) {
    GameObject* t = o ? o->Find(path) : nullptr;
    return t && t->GetComponent<Text>() ? t->GetComponent<Text>()->text : "<none>";
  }
  // Waits for the input gate first, since a press on a closed gate is ignored. A failed ASSERT
  // here leaves only this helper; the calling test goes on and fails at its own checks.
  void Press(GameObject* button) {
    ASSERT_TRUE(w.RunUntil([] { return InputController::canInput(); }, 5, "the input gate"));
    ASSERT_TRUE(button && button->GetComponent<Button>());
    button->GetComponent<Button>()->Invoke();
  }

  test::LevelWindowWorld w;
  // Not owned here: the component belongs to the world's engine. Tests change its values before
  // they open a shop, which reads them as it fills its rows.
  RemoteConfig* remote = nullptr;
};

TEST(PowerShop, TheDefaultStringsFillTheRowsOfEachPower) {
  struct Case {
    int type;
    const char* title;
    std::vector<std::string> prices;
    std::vector<std::string> descs;
  } cases[] = {
      {1, "Magnet hints", {"150", "425", "1250", "2750"}, {"50 coins", "Hints: 1", "Hints: 3", "Hints: 10", "Hints: 25"}},
      {7, "Magnet hints", {"150", "425", "1250", "2750"}, {"50 coins", "Hints: 1", "Hints: 3", "Hints: 10", "Hints: 25"}},
      {2, "Previews", {"250", "700", "2250", "5250"}, {"50 coins", "Previews: 1", "Previews: 3", "Previews: 10", "Previews: 25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ShopWorld s;
    PowerShopPopup* shop = s.OpenPowerShop(c.type);
    EXPECT_EQ(s.TextOf(shop->gameObject(), "SafeArea/MainContent/txt_title"), c.title);
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(s.Row(shop, i)->activeSelf()) << i;
      EXPECT_EQ(s.TextOf(s.Row(shop, i), "desc"), c.descs[static_cast<std::size_t>(i)]) << i;
      // Row 0 is the video and has no price, so prices are one index behind descriptions: row 3 of
      // type 1 is checked against prices[2], "1250", and descs[3], "Hints: 10".
      if (i > 0) EXPECT_EQ(s.TextOf(s.Row(shop, i), "btn-buy/value"), c.prices[static_cast<std::size_t>(i - 1)]) << i;
    }
    EXPECT_EQ(shop->CoinsReward, 50);
  }
}

// The last case shows that only the price is taken: 6000 - 5250 leaves 750 coins, and 2 + 25 gives
// 27. In the refused case both coins and count must stay as they were.
TEST(PowerShop, APackBuysAtItsExactPriceAndOneCoinShortOpensTheCoinShop) {
  struct Case {
    int type;
    int row;
    int coins;
    int hintsBefore;
    int coinsAfter;
    int powerAfter;
    const char* top;
  } cases[] = {
      {1, 3, 1250, 3, 0, 13, "Gameplay"},           // 3 hints plus 10
      {1, 3, 1249, 3, 1249, 3, "CoinShopPopup"},    // the shop stays beneath
      {2, 1, 250, 0, 0, 1, "Gameplay"},
      {2, 4, 6000, 2, 750, 27, "Gameplay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " row " + std::to_string(c.row) + " coins " + std::to_string(c.coins));
    ShopWorld s;
    // The shop's type number is not the profile's key: type 2 is counted under GroupHintPower,
    // type 1 under MagnetPower.
    const GameDataType power = c.type == 2 ? GameDataType::GroupHintPower : GameDataType::MagnetPower;
    // A level lies beneath the shop, so a completed purchase, which closes the shop, leaves
    // "Gameplay" on top.
    ASSERT_NE(s.w.Open(1), nullptr);
    s.w.profile->UpdatePowerCount(power, c.hintsBefore - s.w.profile->GetPowerCount(power));
    s.SetCoins(c.coins);
    PowerShopPopup* shop = s.OpenPowerShop(c.type);
    s.Press(s.Row(shop, c.row)->Find("btn-buy"));
    s.w.Advance(1.0);
    EXPECT_EQ(s.w.profile->GetTotalCoin(), c.coinsAfter);
    EXPECT_EQ(s.w.profile->GetPowerCount(power), c.powerAfter);
    EXPECT_EQ(s.w.Top(), c.top);
  }
}

TEST(PowerShop, APressTheGateBlocksChangesNeitherThePackNorThePurchase) {
  ShopWorld s;
  s.SetCoins(10'000);
  const int before = s.w.profile->GetPowerCount(GameDataType::MagnetPower);
  PowerShopPopup* shop = s.OpenPowerShop(1);
  s.Press(s.Row(shop, 1)->Find("btn-buy"));  // passes: the 1-hint pack
  // Invoked directly, because Press would wait until the gate opens again and the second press
  // would then count.
  s.Row(shop, 4)->Find("btn-buy")->GetComponent<Button>()->Invoke();  // the gate is closed: ignored
  // objValue holds the pack size chosen by the accepted press. Had the blocked press overwritten
  // it with 25, the purchase still pending would grant the wrong pack.
  EXPECT_EQ(shop->objValue, 1);
  s.w.Advance(1.0);
  EXPECT_EQ(s.w.profile->GetTotalCoin(), 10'000 - 150);
  EXPECT_EQ(s.w.profile->GetPowerCount(GameDataType::MagnetPower), before + 1);  // not the 25 of row 4
}

TEST(PowerShop, TheVideoPaysItsCoinsOnceAndTheShopStays) {
  ShopWorld s;
  s.SetCoins(0);
  PowerShopPopup* shop = s.OpenPowerShop(2);
  // Raised before any request, so a shop that paid on every outcome would end above 50 coins.
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::NotDefine);  // not asked for
  s.Press(s.Row(shop, 0)->Find("btn-video"));
  s.w.Advance(2.5);
  EXPECT_EQ(s.w.profile->GetTotalCoin(), 50);
  EXPECT_EQ(s.w.Top(), "ThanksForWatchingPopup");
  EXPECT_TRUE(s.w.stack->IsOnStack(shop->gameObject()));
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::NotDefine);  // a repeated outcome
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::CoinShopPopup);
  s.w.Advance(1.0);
  EXPECT_EQ(s.w.profile->GetTotalCoin(), 50);
}

// Entries are split by commas and each pack reads price_count, so "150_1" is one hint for 150. A
// bad entry hides the row at its own position and does not shift the others: in the first string
// rows 2 and 3 go, while "2750_25" stays in row 4.
TEST(PowerShop, MalformedShopStringsHideTheirRowsAndSellNothingForFree) {
  struct Case {
    const char* text;
    std::vector<bool> rows;
    int reward;
  } cases[] = {
      {"Video_50,150_1,abc_3,1250_x,2750_25", {true, true, false, false, true}, 50},
      {"Free_50,150_1", {false, true, false, false, false}, 0},     // no "Video": the video row goes
      {"Video_-5,0_3,-100_4,150_0,10_1", {false, false, false, false, true}, 0},
      {"", {false, false, false, false, false}, 0},
      {"Video_40,100_2,200_5,300_9,400_12,500_20,600_30", {true, true, true, true, true}, 40},  // extra entries unused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ShopWorld s;
    s.remote->remoteConfigData.MagnetPower_Coin_ShopValue = c.text;
    PowerShopPopup* shop = s.OpenPowerShop(1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Row(shop, i)->activeSelf(), c.rows[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(shop->CoinsReward, c.reward);
  }
}

// Bounded random shop strings: no crash, and a pack is usable only with a positive price and count.
TEST(ShopStrings, RandomStringsNeverGiveAFreeOrNegativePack) {
  // The fixed seed repeats the same 2000 strings on each run, so a failing text can be reproduced.
  Prng rng(5112);
  const char alphabet[] = "Video_0123456789,-x ";
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    const int len = rng.Range(0, 40);
    for (int i = 0; i < len; ++i) text += alphabet[rng.Range(0, static_cast<int>(sizeof alphabet) - 1)];
    for (const ShopEntry& e : ParseShopString(text)) {
      if (!e.usable) continue;
      ASSERT_TRUE(e.count && *e.count > 0) << text;
      // A usable entry may carry no price, in which case only its count is checked.
      if (e.price) ASSERT_GT(*e.price, 0) << text;
    }
  }
}

TEST(CoinShop, EachShowingCountsAndTheFirstLiveShopIsTheInstance) {
  ShopWorld s;
  // The count is kept in the store, so it is cleared first to make two showings read exactly 2.
  s.w.store->DeleteKey("ShopOpenCount");
  GameObject* first = s.w.stack->SpawnUIScreen("CoinShopPopup", false, true);
  s.w.Step();
  GameObject* second = s.w.stack->SpawnUIScreen("CoinShopPopup", false, true);
  s.w.Step();
  EXPECT_EQ(s.w.store->GetInt("ShopOpenCount", -1), 2);
  // The second shop opens while the first is still alive and must not take over the instance.
  EXPECT_EQ(CoinShopPopup::Instance(), first->GetComponent<CoinShopPopup>());
  EXPECT_NE(second, first);
  EXPECT_EQ(s.TextOf(first, "SafeArea/MainContent/MainContentPortrait/txt_video"), "50 coins");
}

TEST(CoinShop, VideosPayEachRequestOnceAndATurnRightAfterKeepsThePayout) {
  ShopWorld s;
  s.SetCoins(0);
  GameObject* shop = s.w.stack->SpawnUIScreen("CoinShopPopup", false, true);
  s.w.Advance(0.8);
  GameObject* button = shop->Find("SafeArea/MainContent/MainContentPortrait/btnVideo");
  s.Press(button);
  // Stops at the frame in which the coins arrive, so the turn below falls between the payout and
  // the thanks window.
  ASSERT_TRUE(s.w.RunUntil([&] { return s.w.profile->GetTotalCoin() == 50; }, 3, "the first video's coins"));
  // A turn of the device at once: the thanks still come, the coins stay paid.
  OrientationDetector::OnOrientationChanged.Raise(ScreenOrientation::LandscapeLeft);
  EXPECT_TRUE(shop->Find("SafeArea/MainContent/MainContentLandscape")->activeSelf());
  EXPECT_FALSE(shop->Find("SafeArea/MainContent/MainContentPortrait")->activeSelf());
  s.w.Advance(1.0);
  EXPECT_EQ(s.w.Top(), "ThanksForWatchingPopup");
  // Closes the thanks window, so the coin shop is on top again for the second video.
  s.w.stack->OnBackButtonPressed(true);
  s.w.Advance(2.5);
  // Back to portrait, because the button pressed again below belongs to the portrait layout, which
  // the first turn hid.
  OrientationDetector::OnOrientationChanged.Raise(ScreenOrientation::Portrait);
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::NotDefine);        // the power shop's
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::CoinShopPopup);   // not asked for
  s.w.Advance(1.0);
  EXPECT_EQ(s.w.profile->GetTotalCoin(), 50);
  s.Press(button);
  s.w.Advance(2.5);
  EXPECT_EQ(s.w.profile->GetTotalCoin(), 100) << "two videos pay twice";
}

// No frame runs between the press and the turn, so the close action is still waiting when the
// layout changes. The shop still being on top half a second later shows that the action was
// dropped, not just delayed.
TEST(CoinShop, ATurnCancelsAPendingButtonAction) {
  ShopWorld s;
  GameObject* shop = s.w.stack->SpawnUIScreen("CoinShopPopup", false, true);
  s.w.Advance(0.8);
  s.Press(shop->Find("SafeArea/MainContent/MainContentPortrait/btnClose"));
  OrientationDetector::OnOrientationChanged.Raise(ScreenOrientation::LandscapeLeft);
  s.w.Advance(0.5);
  EXPECT_EQ(s.w.Top(), "CoinShopPopup");
}

}  // namespace
}  // namespace pel
