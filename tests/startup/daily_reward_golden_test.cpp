// Golden images of the daily reward window once a card was picked (a 50-coin card, the coins landed,
// the double offered), drawn by the software rasterizer in portrait and landscape.
#include <string>

#include <gtest/gtest.h>

#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "startup_world.h"
#include "support/golden.h"
#include "support/ui_harness.h"

namespace pel::test {
namespace {

class DailyRewardGolden : public ::testing::TestWithParam<bool> {};

TEST_P(DailyRewardGolden, APickedCardMatchesTheCommittedImage) {
  const bool landscape = GetParam();
  StartupWorld s(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(s.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  DailyRewardPopup::Roll = [] { return 20; };
  ASSERT_NE(s.w.stack->SpawnUIScreen("DailyRewardPopup", false, true), nullptr);
  s.w.Advance(0.8);
  ASSERT_TRUE(Tap(s.w.harness, "UICanvas/DailyRewardPopup/SafeArea/MainContent/card_0"));
  s.w.Advance(3.0);  // the card is open, the counter grew in and the coins have landed
  s.w.ui.LayoutNow();
  s.w.ui.DrawNow();
  ExpectGolden(RasterizeToImage(s.w.ui.drawList(), s.w.ui.textures()),
               std::string("daily_reward_picked_") + (landscape ? "landscape" : "portrait"), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, DailyRewardGolden, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace pel::test
