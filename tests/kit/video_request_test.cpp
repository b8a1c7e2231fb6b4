// The one rewarded-video request every video button makes (RequestRewardedVideo), over the main menu's
// window stack: offline it opens only "ConnectionLostPopup" and asks nothing; with no video ready the
// request is remembered and "WatchMoreVideosPopup" opens for the placement (its try-again plays it);
// with one ready the window's step before the video runs and the video plays for that placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/popups/notice_popups.h"
#include "kit/popups/video_popups.h"
#include "platform/services/device_network.h"
#include "platform/services/rewarded_video.h"
#include "shell/shell_world.h"

namespace pel {
namespace {

class VideoRequestTest : public ::testing::Test {
 protected:
  VideoRequestTest() {
    GoogleAdMobController::ResetForTests();
    RegisterPopupWindowTemplates();
    w.Step();
  }
  ~VideoRequestTest() override {
    DeviceNetwork::SetInternetAvailable(std::nullopt);
    GoogleAdMobController::ResetForTests();
  }
  test::ShellWorld w;
};

TEST_F(VideoRequestTest, OfflineNoVideoAndReadyEachTakeTheirOwnWay) {
  struct Case {
    const char* name;
    bool online;
    SimulatedVideoOutcome outcome;
    VideoAsk expected;
    bool requested, beforeShow;
    const char* window;  // the window on top afterwards ("" for none opened)
  };
  const Case cases[] = {
      {"offline", false, SimulatedVideoOutcome::Complete, VideoAsk::Offline, false, false, "ConnectionLostPopup"},
      {"no video", true, SimulatedVideoOutcome::None, VideoAsk::NoneReady, true, false, "WatchMoreVideosPopup"},
      {"ready", true, SimulatedVideoOutcome::Complete, VideoAsk::Shown, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceNetwork::SetInternetAvailable(c.online);
    GoogleAdMobController::Simulated().SetOutcome(c.outcome);
    const auto before = w.stack->WindowsTopFirst().size();
    const int shownBefore = GoogleAdMobController::Simulated().videosShown();
    std::vector<std::string> steps;
    const VideoAsk got = RequestRewardedVideo(
        AdPlacement::CoinShopPopup, [&] { steps.push_back("requested"); }, [&] { steps.push_back("beforeShow"); });
    EXPECT_EQ(got, c.expected);
    std::vector<std::string> want;
    if (c.requested) want.push_back("requested");
    if (c.beforeShow) want.push_back("beforeShow");
    EXPECT_EQ(steps, want) << "the request is remembered before anything opens, the step before the video only for a video";
    EXPECT_EQ(GoogleAdMobController::Simulated().videosShown() - shownBefore, c.beforeShow ? 1 : 0);
    const auto windows = w.stack->WindowsTopFirst();
    if (*c.window) {
      ASSERT_EQ(windows.size(), before + 1);
      EXPECT_EQ(windows.front()->name(), c.window);
      if (auto* more = windows.front()->GetComponent<WatchMoreVideosPopup>())
        EXPECT_EQ(more->placement(), AdPlacement::CoinShopPopup) << "the try-again plays for the request's placement";
      w.stack->OnBackButtonPressed(true);
    } else {
      EXPECT_EQ(windows.size(), before);
      EXPECT_EQ(GoogleAdMobController::currentPlacement(), AdPlacement::CoinShopPopup);
    }
    w.Advance(4.0);  // the video plays out, the window closes
  }
}

}  // namespace
}  // namespace pel
