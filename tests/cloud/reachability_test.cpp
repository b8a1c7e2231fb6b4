// One reachability for the whole game: what DeviceNetwork answers is what the profile, the rewarded
// videos, the review reward and the cloud client go by; with no answer set the desktop probe decides.
#include <gtest/gtest.h>

#include "state/cloud/aws_manager.h"
#include "platform/net/cloud_config.h"
#include "platform/storage/files.h"
#include "platform/services/device_network.h"
#include "platform/services/rewarded_video.h"
#include "state/prompts/native_review_manager.h"
#include "state/profile/user_profile.h"
#include "support/cloud_env.h"
#include "support/settings_engine_test.h"

namespace pel {
namespace {

class ReachabilityTest : public test::SettingsEngineTest {
 protected:
  void SetUp() override {
    OpenStore("pelmora-reach-");
    Files::SetPersistentDataPath(dir_.string());
    GoogleAdMobController::ResetForTests();
    NativeReview_Manager::ResetStandIn();
    NativeReview_Manager::SetRule([](int) { return true; });
  }
  void TearDown() override {
    DestroyEngine();
    CloseStore();
    DeviceNetwork::SetInternetAvailable(std::nullopt);
    NativeReview_Manager::ResetStandIn();
    AWSManager::SetCloudConfig(CloudConfig{});
  }
};

TEST_F(ReachabilityTest, EveryReaderFollowsTheOneAnswer) {
  const bool cloud = !test::CloudFile().empty();
  if (cloud) AWSManager::SetCloudConfig(*LoadCloudConfig(test::CloudFile()));
  CreateEngine();
  UserProfile* profile = engine_->CreateObject("UserProfile")->AddComponent<UserProfile>();
  AWSManager* aws = engine_->CreateObject("AWSManager")->AddComponent<AWSManager>();
  Frames(2);
  const std::optional<bool> answers[] = {false, true, std::nullopt};
  for (const std::optional<bool>& answer : answers) {
    SCOPED_TRACE(answer ? (*answer ? "set online" : "set offline") : "the probe");
    DeviceNetwork::SetInternetAvailable(answer);
    const bool online = answer.value_or(NetworkReachable());
    EXPECT_EQ(DeviceNetwork::isInternetAvailable(), online);
    EXPECT_EQ(profile->isInternetAvailable(), online);
    EXPECT_EQ(GoogleAdMobController::isRewardedAdAvailable(), online);
    EXPECT_EQ(NativeReview_Manager::IsReviewRewardPopupAvailable(5), online);
    if (!cloud) continue;
    // The cloud client: an offline device answers -1 without a request; online the listing is made.
    int status = 99;
    aws->ListDataFromS3(aws->services()->config().buckets.at("levelsLive"), "Levels/Classic/",
                        [&](int s, const ObjectListing*) { status = s; });
    for (int i = 0; i < 600 && status == 99; ++i) {
      aws->services()->http().WaitIdle();
      harness().Step();
    }
    EXPECT_EQ(status, online ? 1 : -1);
  }
}

}  // namespace
}  // namespace pel
