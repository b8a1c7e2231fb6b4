// Golden images of the daily reward window once a card was picked (a 50-coin card with its coins landed,
// a hint card showing the level's magnet picture, a preview card its eye; the double offered), drawn by
// the software rasterizer in portrait and landscape.
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "startup_world.h"
#include "support/golden.h"
#include "support/ui_harness.h"

namespace pel::test {
namespace {

struct Picked {
  int roll;
  const char* name;  // "" for the coin card's images
};

class DailyRewardGolden : public ::testing::TestWithParam<std::tuple<Picked, bool>> {};

TEST_P(DailyRewardGolden, APickedCardMatchesTheCommittedImage) {
  const auto [picked, landscape] = GetParam();
  StartupWorld s(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(s.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  DailyRewardPopup::Roll = [roll = picked.roll] { return roll; };
  ASSERT_NE(s.w.stack->SpawnUIScreen("DailyRewardPopup", false, true), nullptr);
  s.w.Advance(0.8);
  ASSERT_TRUE(Tap(s.w.harness, "UICanvas/DailyRewardPopup/SafeArea/MainContent/card_0"));
  s.w.Advance(3.0);  // the card is open, the counter grew in and the coins have landed
  s.w.ui.LayoutNow();
  s.w.ui.DrawNow();
  ExpectGolden(RasterizeToImage(s.w.ui.drawList(), s.w.ui.textures()),
               std::string("daily_reward_picked_") + picked.name + (landscape ? "landscape" : "portrait"), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(CardsBothOrientations, DailyRewardGolden,
                         ::testing::Combine(::testing::Values(Picked{20, ""}, Picked{70, "hint_"}, Picked{90, "preview_"}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           const Picked& p = std::get<0>(info.param);
                           return std::string(p.roll == 20 ? "Coins" : p.roll == 70 ? "Hint" : "Preview") +
                                  (std::get<1>(info.param) ? "Landscape" : "Portrait");
                         });

}  // namespace
}  // namespace pel::test
