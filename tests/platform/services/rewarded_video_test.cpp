// The rewarded-video controller over the simulated network: what each simulated outcome raises, that a
// video closes exactly once and later than it was shown, that nothing shows offline or without a loaded
// video, and that a video cut short earns nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/services/rewarded_video.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

struct Heard {
  std::vector<AdPlacement> completed, failed;
  SubscriptionId a, b;
  Heard() {
    a = RewardedAdListener::OnAdVideoCompleted.Subscribe([this](AdPlacement p) { completed.push_back(p); });
    b = RewardedAdListener::OnAdVideoFailed.Subscribe([this](AdPlacement p) { failed.push_back(p); });
  }
  ~Heard() {
    RewardedAdListener::OnAdVideoCompleted.Unsubscribe(a);
    RewardedAdListener::OnAdVideoFailed.Unsubscribe(b);
  }
};

class RewardedVideoTest : public ::testing::Test {
 protected:
  RewardedVideoTest() { GoogleAdMobController::ResetForTests(); }
  ~RewardedVideoTest() override { GoogleAdMobController::ResetForTests(); }
  test::EngineHarness harness;
};

TEST_F(RewardedVideoTest, EachSimulatedOutcomeRaisesItsEventOnceWithThePlacement) {
  struct Case {
    SimulatedVideoOutcome outcome;
    bool available, shown;
    int completed, failed;
  };
  const Case cases[] = {{SimulatedVideoOutcome::Complete, true, true, 1, 0},
                        {SimulatedVideoOutcome::Cancel, true, true, 0, 1},
                        {SimulatedVideoOutcome::Fail, true, true, 0, 1},
                        {SimulatedVideoOutcome::None, false, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    GoogleAdMobController::ResetForTests();
    GoogleAdMobController::Simulated().SetOutcome(c.outcome);
    Heard heard;
    EXPECT_EQ(GoogleAdMobController::isRewardedAdAvailable(), c.available);
    EXPECT_EQ(GoogleAdMobController::ShowRewardedAd(AdPlacement::GroupHintPower), c.shown);
    EXPECT_EQ(GoogleAdMobController::currentPlacement(), AdPlacement::GroupHintPower);
    EXPECT_TRUE(heard.completed.empty() && heard.failed.empty());  // the outcome comes later
    harness.Steps(3);
    EXPECT_EQ(static_cast<int>(heard.completed.size()), c.completed);
    EXPECT_EQ(static_cast<int>(heard.failed.size()), c.failed);
    for (AdPlacement p : heard.completed) EXPECT_EQ(p, AdPlacement::GroupHintPower);
    for (AdPlacement p : heard.failed) EXPECT_EQ(p, AdPlacement::GroupHintPower);
  }
}

TEST_F(RewardedVideoTest, OfflineNothingIsAvailableOrShown) {
  DeviceNetwork::SetInternetAvailable(false);
  Heard heard;
  EXPECT_FALSE(GoogleAdMobController::isRewardedAdAvailable());
  EXPECT_FALSE(GoogleAdMobController::ShowRewardedAd(AdPlacement::GameplayFreeCoins));
  harness.Steps(3);
  EXPECT_TRUE(heard.completed.empty() && heard.failed.empty());
  EXPECT_EQ(GoogleAdMobController::Simulated().videosShown(), 0);
}

TEST_F(RewardedVideoTest, APresenterClosesTheVideoOnceAndACutShortVideoEarnsNothing) {
  SimulatedRewardedVideoService& s = GoogleAdMobController::Simulated();
  std::vector<std::function<void(bool)>> open;
  s.SetPresenter([&](AdPlacement, SimulatedVideoOutcome, std::function<void(bool)> finish) { open.push_back(finish); });
  Heard heard;
  ASSERT_TRUE(GoogleAdMobController::ShowRewardedAd(AdPlacement::MagnetPower));
  // While it plays no second video can start.
  EXPECT_FALSE(GoogleAdMobController::isRewardedAdAvailable());
  EXPECT_FALSE(GoogleAdMobController::ShowRewardedAd(AdPlacement::GameplayFreeCoins));
  ASSERT_EQ(open.size(), 1u);
  open[0](false);
  open[0](false);  // a second close (card end and teardown) changes nothing
  open[0](true);
  EXPECT_EQ(heard.completed, std::vector<AdPlacement>{AdPlacement::MagnetPower});
  EXPECT_TRUE(heard.failed.empty());
  EXPECT_TRUE(GoogleAdMobController::isRewardedAdAvailable());

  ASSERT_TRUE(GoogleAdMobController::ShowRewardedAd(AdPlacement::GameplayFreePower));
  open.back()(true);  // torn down before its end
  EXPECT_EQ(heard.completed.size(), 1u);
  EXPECT_EQ(heard.failed, std::vector<AdPlacement>{AdPlacement::GameplayFreePower});
}

TEST(SimulatedVideoOutcomeTest, ParsesTheProgramFlagWords) {
  EXPECT_EQ(ParseSimulatedVideoOutcome("complete"), SimulatedVideoOutcome::Complete);
  EXPECT_EQ(ParseSimulatedVideoOutcome("cancel"), SimulatedVideoOutcome::Cancel);
  EXPECT_EQ(ParseSimulatedVideoOutcome("fail"), SimulatedVideoOutcome::Fail);
  EXPECT_EQ(ParseSimulatedVideoOutcome("none"), SimulatedVideoOutcome::None);
  EXPECT_FALSE(ParseSimulatedVideoOutcome("Complete"));
  EXPECT_FALSE(ParseSimulatedVideoOutcome(""));
}

}  // namespace
}  // namespace pel
