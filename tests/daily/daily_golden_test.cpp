// Goldens of the daily windows as the software rasterizer draws them: "DailyChallenge" with Easy and
// Hard completed (their ticks and pictures, Medium locked) and the wait notice, in both orientations.
#include <gtest/gtest.h>

#include "daily_world.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "support/golden.h"

namespace pel::test {
namespace {

TEST(DailyGolden, TheDailyWindowWithTwoDoneAndTheWaitNotice) {
  for (const bool landscape : {false, true}) {
    const std::string suffix = landscape ? "_landscape" : "_portrait";
    {
      SCOPED_TRACE("daily_challenge_two_done" + suffix);
      DailyWorld d(landscape ? 960 : 540, landscape ? 540 : 960);
      ASSERT_TRUE(d.r.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
      d.WindowBegan(5000);
      d.Played(1);
      d.Played(3);
      d.store().SetInt("DCEasyLevel", 2);
      d.store().SetInt("DCHardLevel", 2);
      DailyChallenge* w = d.Open();
      ASSERT_NE(w, nullptr);
      Handle<DailyChallenge> h(w);
      ASSERT_TRUE(d.r.w.RunUntil([h] { return h.Get() && !h->chainRunning; }, 10, "the picture chain"));
      d.r.w.Step();
      ExpectGolden(RasterizeToImage(d.r.w.ui.drawList(), d.r.w.ui.textures()), "daily_challenge_two_done" + suffix,
                   {.drawsText = true});
    }
    {
      SCOPED_TRACE("daily_wait_notice" + suffix);
      DailyWorld d(landscape ? 960 : 540, landscape ? 540 : 960);
      ASSERT_TRUE(d.r.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
      d.WindowBegan(80000);
      ASSERT_NE(d.OpenPopup<DailyChallengeDisable>("DailyChallengeDisable"), nullptr);
      d.r.w.Step();
      ExpectGolden(RasterizeToImage(d.r.w.ui.drawList(), d.r.w.ui.textures()), "daily_wait_notice" + suffix,
                   {.drawsText = true});
    }
  }
}

}  // namespace
}  // namespace pel::test
