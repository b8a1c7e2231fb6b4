// Golden images of the shops over the main menu as a player sees them, drawn by the software rasterizer
// once the window has opened and filled its rows: the preview power shop (the largest prices of the
// default shop strings; the hint shop has the same rows with other texts and pictures) and the coin shop
// (its portrait and its landscape layout, the video's coins from a remote value other than the default),
// each in portrait 540x960 and landscape 960x540 with the program's canvas scaling; the panel lies wholly
// on the screen.
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "gameplay/level_window_world.h"
#include "platform/render/rasterizer.h"
#include "platform/ui/ui_query.h"
#include "platform/storage/resources.h"
#include "shops/power_shop_popup.h"
#include "state/config/remote_config.h"
#include "support/golden.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

struct ShopCase {
  const char* golden;
  const char* window;
  const char* portraitPanel;  // the panel the player sees in each orientation
  const char* landscapePanel;
};

const ShopCase kShops[] = {
    {"power_shop_previews", "PowerShopPopup", "SafeArea/MainContent", "SafeArea/MainContent"},
    {"coin_shop", "CoinShopPopup", "SafeArea/MainContent/MainContentPortrait", "SafeArea/MainContent/MainContentLandscape"},
};

class ShopGolden : public ::testing::TestWithParam<std::tuple<ShopCase, bool>> {};

TEST_P(ShopGolden, MatchesTheCommittedImage) {
  const ShopCase& c = std::get<0>(GetParam());
  const bool landscape = std::get<1>(GetParam());
  test::LevelWindowWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  RemoteConfig* remote = w.engine.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
  w.Advance(3.0);  // the remote record's start and the menu's entry
  remote->remoteConfigData.shopscreen_video_coin_value = 75;
  GameObject* shop = w.stack->SpawnUIScreen(c.window, false, true);
  ASSERT_NE(shop, nullptr);
  if (auto* power = shop->GetComponent<PowerShopPopup>()) power->thisPowerDataType = 2;  // as the preview button does
  w.Advance(0.8);  // opened, rows filled
  ASSERT_EQ(w.Top(), c.window);
  w.ui.LayoutNow();
  w.ui.DrawNow();
  // The whole panel is on the screen (in landscape a one-column power shop stood above and below it).
  GameObject* panel = shop->Find(landscape ? c.landscapePanel : c.portraitPanel);
  ASSERT_TRUE(panel && panel->activeInHierarchy());
  EXPECT_TRUE(test::WhollyOnScreen(w.ui, *panel, w.engine.screenWidth(), w.engine.screenHeight()));
  test::ExpectGolden(RasterizeToImage(w.ui.drawList(), w.ui.textures()),
                     std::string(c.golden) + (landscape ? "_landscape" : "_portrait"), {.drawsText = true});
  RemoteConfig::instance = Handle<RemoteConfig>();
}

INSTANTIATE_TEST_SUITE_P(ShopsTwoOrientations, ShopGolden, ::testing::Combine(::testing::ValuesIn(kShops), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).window) + (std::get<1>(info.param) ? "Landscape" : "Portrait");
                         });

}  // namespace
}  // namespace pel
