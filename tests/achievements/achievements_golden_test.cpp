// Golden images of the achievements screen (a completed row, a reached row at the top, a row part way
// through its second tier and a fresh one) and of the reward popup after its opening, in portrait and
// landscape, drawn by the software rasterizer.
#include <gtest/gtest.h>

#include "achievements_world.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "support/golden.h"

namespace pel {
namespace {

using test::AchievementSpec;
using test::AchievementsWorld;
using test::TierSpec;

const std::vector<AchievementSpec> kList = {
    {1, 3, {{10, 10, 25, true, true}, {50, 50, 50, true, true}, {200, 200, 100, true, true}}, true, true},
    {2, 1, {{5, 5, 30, true, true}, {25, 12, 60}, {100, 0, 120}}},
    {4, 0, {{10, 10, 30, true}, {50, 0, 60}, {200, 0, 120}}},
    {5, 0, {{5, 2, 20}, {20, 0, 40}, {50, 0, 80}}},
};

PixelImage Frame(test::LevelWindowWorld& w) {
  w.ui.LayoutNow();
  w.ui.DrawNow();
  return RasterizeToImage(w.ui.drawList(), w.ui.textures());
}

std::unique_ptr<AchievementsWorld> World(bool landscape) {
  auto a = std::make_unique<AchievementsWorld>(kList);
  EXPECT_TRUE(a->w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  if (landscape) {
    a->w.engine.SetScreenSize(960, 540);
    a->w.Advance(1.0);
  }
  return a;
}

std::string Orientation(bool landscape) { return landscape ? "landscape" : "portrait"; }

class AchievementScreenGolden : public ::testing::TestWithParam<bool> {};

TEST_P(AchievementScreenGolden, MatchesTheCommittedImage) {
  auto a = World(GetParam());
  a->OpenScreen();
  a->w.Advance(1.0);
  ASSERT_EQ(a->RowOrder(), (std::vector<std::string>{"ach-3", "ach-1", "ach-2", "ach-4"}));
  test::ExpectGolden(Frame(a->w), "achievements_screen_" + Orientation(GetParam()), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(TwoOrientations, AchievementScreenGolden, ::testing::Bool(),
                         [](const auto& info) { return Orientation(info.param); });

class AchievementRewardGolden : public ::testing::TestWithParam<bool> {};

TEST_P(AchievementRewardGolden, MatchesTheCommittedImage) {
  auto a = World(GetParam());
  a->SetCoins(120);
  a->OpenScreen();
  a->Collect(3);
  ASSERT_TRUE(a->w.RunUntil([&] { return a->w.Top() == "AchievementCollectVideo"; }, 2, "the reward popup"));
  a->w.Advance(3.5);
  test::ExpectGolden(Frame(a->w), "achievements_reward_" + Orientation(GetParam()), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(TwoOrientations, AchievementRewardGolden, ::testing::Bool(),
                         [](const auto& info) { return Orientation(info.param); });

}  // namespace
}  // namespace pel
