// Golden images of the result windows as a player sees them, drawn by the software rasterizer: the
// level-complete popup with one and with three stars in portrait and landscape (over the finished
// board), the popup with the Master banner, the popup of a daily puzzle, the gift popup once its box has opened, and the level-failed
// popup of a Classic level (its board cleared under it) in portrait and landscape.
#include <string>

#include <gtest/gtest.h>

#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "result_world.h"
#include "results/failed/level_failed_popup.h"
#include "state/core/constants.h"
#include "support/golden.h"

namespace pel::test {
namespace {

PixelImage Frame(ResultWorld& r) {
  r.w.ui.LayoutNow();
  r.w.ui.DrawNow();
  return RasterizeToImage(r.w.ui.drawList(), r.w.ui.textures());
}

// Plays level `level` (placing its groups with `accuracy`) to its popup and lets the reveal end.
bool PlayToResults(ResultWorld& r, int level, int accuracy) {
  r.w.PersistentLevel("Levels", std::to_string(level), WriteLevelFile(BoardContent({"02:aa 13:ab 02:bb", "13:ac 02:cb 13:bd"})));
  r.w.PersistentLevel("Levels", std::to_string(level + 1), WriteLevelFile(BoardContent({"02:aa 13:bb"})));
  r.g = r.w.Open(level);
  if (!r.g || !r.w.WaitReady(r.g)) return false;
  for (std::size_t k = 0; k < r.g->level->totalNoOfGroup.size(); ++k) Place(r.w, r.g, static_cast<int>(k), accuracy);
  r.g->checkLevelCompleted();
  if (!r.w.RunUntil([&] { return r.w.Top() == "LevelCompletedPopupAB"; }, 4)) return false;
  if (!r.Settle()) return false;
  r.w.Advance(1.0);
  return true;
}

class LevelCompleteGolden : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(LevelCompleteGolden, MatchesTheCommittedImage) {
  const int stars = std::get<0>(GetParam());
  const bool landscape = std::get<1>(GetParam());
  ResultWorld r(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(r.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  ASSERT_TRUE(PlayToResults(r, 2, stars == 3 ? 1 : 0));
  ASSERT_EQ(LevelCompletedPopupAB::Instance()->StarCount, stars);
  ExpectGolden(Frame(r), "level_complete_" + std::to_string(stars) + (landscape ? "stars_landscape" : "stars_portrait"),
               {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(StarsAndOrientations, LevelCompleteGolden,
                         ::testing::Combine(::testing::Values(1, 3), ::testing::Bool()), [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "stars" +
                                  (std::get<1>(info.param) ? "_landscape" : "_portrait");
                         });

TEST(ResultGolden, TheMasterBannerAtABannerLevel) {
  ResultWorld r;
  ASSERT_TRUE(r.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  r.w.profile->SetClassicLastUnlockLevel(7);
  r.w.profile->SetLastUnlockLevel(7);
  r.w.store->SetInt("ComboPowerHelpDone", 1);  // the level's combo lesson was taken
  ASSERT_TRUE(PlayToResults(r, 7, 1));
  ExpectGolden(Frame(r), "level_complete_master_banner_portrait", {.drawsText = true});
}

// The popup of a daily puzzle: no level title, no gift bar, the rewards and buttons moved up.
TEST(ResultGolden, TheDailyPuzzlesPopup) {
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    ResultWorld r(landscape ? 960 : 540, landscape ? 540 : 960);
    ASSERT_TRUE(r.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
    ASSERT_NE(r.Complete(2, GameModes::DailyChallangeMode), nullptr);
    ASSERT_TRUE(r.Settle());
    r.w.Advance(1.0);
    ExpectGolden(Frame(r), std::string("level_complete_daily_") + (landscape ? "landscape" : "portrait"), {.drawsText = true});
  }
}

TEST(ResultGolden, TheGiftPopupOnceItsBoxHasOpened) {
  ResultWorld r;
  ASSERT_TRUE(r.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  r.w.store->SetFloat("BarFill_value", 0.8f);
  r.w.store->SetInt("GiftRewardCount", 1);
  ASSERT_NE(r.Complete(1), nullptr);
  ASSERT_TRUE(r.w.RunUntil([&] { return r.w.Top() == "GiftBarRewardPopup"; }, 6));
  r.w.Advance(7.0);  // granted at 0.5 s, the box opens at 4 s, the coins count in by 6 s
  ExpectGolden(Frame(r), "gift_popup_portrait", {.drawsText = true});
}

class LevelFailedGolden : public ::testing::TestWithParam<bool> {};

TEST_P(LevelFailedGolden, MatchesTheCommittedImage) {
  const bool landscape = GetParam();
  // The level window's fail button is a developer button: the switch is on while the world lives.
  struct DeveloperSwitch {
    DeveloperSwitch() { Constants::difficultyGUI = true; }
    ~DeveloperSwitch() { Constants::difficultyGUI = false; }
  } developer;
  ResultWorld r(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(r.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  r.w.PersistentLevel("Levels", "4", WriteLevelFile(BoardContent({"02:aa 13:ab 02:bb", "13:ac 02:cb 13:bd"})));
  r.g = r.w.Open(4);
  ASSERT_TRUE(r.g && r.w.WaitReady(r.g));
  r.g->OnLevelFailButtonPressed();
  ASSERT_TRUE(r.w.RunUntil([&] { return r.w.Top() == "LevelFailedPopupAB"; }, 2));
  r.w.Advance(1.0);  // opened, the failed board cleared at 0.2 s
  ExpectGolden(Frame(r), std::string("level_failed_classic") + (landscape ? "_landscape" : "_portrait"), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(TwoOrientations, LevelFailedGolden, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Landscape" : "Portrait"); });

}  // namespace
}  // namespace pel::test
