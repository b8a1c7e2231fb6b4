// The simulated remote-configuration service: fetch, cache expiration, activation and its failure modes.
#include <gtest/gtest.h>

#include "platform/services/remote_config_service.h"

namespace pel {
namespace {

class SimulatedRemoteConfigTest : public ::testing::Test {
 protected:
  SimulatedRemoteConfigTest()
      : service_([this](std::function<void()> f) { queue_.push_back(std::move(f)); }, [this] { return now_; }) {}
  void Drain() {
    auto items = std::move(queue_);
    queue_.clear();
    for (auto& f : items) f();
  }
  std::optional<FetchTaskOutcome> Fetch(Micros expiration = 0) {
    std::optional<FetchTaskOutcome> outcome;
    service_.FetchAsync(expiration, [&](FetchTaskOutcome o) { outcome = o; });
    EXPECT_FALSE(outcome);  // results arrive through the main-thread queue only
    Drain();
    return outcome;
  }
  std::vector<std::function<void()>> queue_;
  Micros now_ = 1'000'000;
  SimulatedRemoteConfigService service_;
};

constexpr Micros kTwoHours = 2 * 3600 * kMicrosPerSecond;

TEST_F(SimulatedRemoteConfigTest, ValuesBecomeActiveOnlyAfterActivation) {
  service_.SetServerValue("LevelComplete_Coins", "9");
  EXPECT_EQ(Fetch(), FetchTaskOutcome::Completed);
  EXPECT_EQ(service_.Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_FALSE(service_.GetValue("LevelComplete_Coins"));
  bool changed = false;
  service_.ActivateAsync([&](bool c) { changed = c; });
  Drain();
  EXPECT_TRUE(changed);
  EXPECT_EQ(service_.GetValue("LevelComplete_Coins"), std::optional<std::string>("9"));
  EXPECT_EQ(service_.Keys(), std::vector<std::string>{"LevelComplete_Coins"});
}

TEST_F(SimulatedRemoteConfigTest, FetchWithinTheExpirationIsAnsweredFromTheCache) {
  service_.SetServerValue("k", "1");
  Fetch(kTwoHours);
  service_.SetServerValue("k", "2");
  now_ += kTwoHours - 1;
  EXPECT_EQ(Fetch(kTwoHours), FetchTaskOutcome::Completed);
  EXPECT_EQ(service_.serverRequests(), 1);
  service_.ActivateAsync(nullptr);
  EXPECT_EQ(service_.GetValue("k"), std::optional<std::string>("1"));
  now_ += 1;
  Fetch(kTwoHours);
  service_.ActivateAsync(nullptr);
  EXPECT_EQ(service_.serverRequests(), 2);
  EXPECT_EQ(service_.GetValue("k"), std::optional<std::string>("2"));
  EXPECT_EQ(service_.Info().fetchTime, now_);
}

TEST_F(SimulatedRemoteConfigTest, FailureModes) {
  struct Case {
    SimulatedRemoteConfigService::Mode mode;
    FetchTaskOutcome outcome;
    LastFetchStatus status;
    FetchFailureReason reason;
  } cases[] = {
      {SimulatedRemoteConfigService::Mode::Fail, FetchTaskOutcome::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
      {SimulatedRemoteConfigService::Mode::TimeOut, FetchTaskOutcome::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
      {SimulatedRemoteConfigService::Mode::Throttle, FetchTaskOutcome::Faulted, LastFetchStatus::Failure,
       FetchFailureReason::Throttled},
  };
  service_.SetThrottledUntil(77);
  for (const auto& c : cases) {
    service_.SetMode(c.mode);
    EXPECT_EQ(Fetch(), c.outcome);
    EXPECT_EQ(service_.Info().lastFetchStatus, c.status);
    EXPECT_EQ(service_.Info().lastFetchFailureReason, c.reason);
  }
  EXPECT_EQ(service_.Info().throttledEndTime, 77);
  service_.SetMode(SimulatedRemoteConfigService::Mode::Cancel);
  EXPECT_EQ(Fetch(), FetchTaskOutcome::Canceled);
}

TEST_F(SimulatedRemoteConfigTest, HangingFetchReadsPendingUntilCompleted) {
  service_.SetMode(SimulatedRemoteConfigService::Mode::Hang);
  std::optional<FetchTaskOutcome> outcome;
  service_.FetchAsync(0, [&](FetchTaskOutcome o) { outcome = o; });
  Drain();
  EXPECT_FALSE(outcome);
  EXPECT_EQ(service_.Info().lastFetchStatus, LastFetchStatus::Pending);
  service_.CompletePending();
  Drain();
  EXPECT_EQ(outcome, FetchTaskOutcome::Completed);
  EXPECT_EQ(service_.Info().lastFetchStatus, LastFetchStatus::Success);
}

}  // namespace
}  // namespace pel
