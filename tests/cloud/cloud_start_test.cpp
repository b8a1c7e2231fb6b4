// The cloud layer's start in the main scene: the user type is decided a frame after the start, the
// service starter hears it, and once both consent answers are stored it starts the cloud client 0.6
// seconds after the other services; the client then obtains the player's identity id. Without consent
// the client stays stopped.
#include <gtest/gtest.h>

#include "state/cloud/aws_manager.h"
#include "cloud/cloud_scene.h"
#include "state/cloud/ip_address_manager.h"
#include "state/config/firebase_controller.h"
#include "state/config/sdk_initializer.h"
#include "support/cloud_env.h"
#include "support/settings_engine_test.h"

namespace pel {
namespace {

class CloudStart : public test::SettingsEngineTest {
 protected:
  void SetUp() override {
    OpenStore("pelmora-cloud-start-");
    ConnectCloudHooks();
  }
  void TearDown() override {
    DestroyEngine();
    CloseStore();
    FirebaseController::SetRemoteConfigService(nullptr);
    AWSManager::SetCloudConfig(CloudConfig{});
    AWSManager::OnAWSUniqueIdFatched.Clear();
    IpAddressManager::OnIpAddressFetched.Clear();
    SDKInitializer::IpAddressFetchedSource = nullptr;
    SDKInitializer::StartCloudClient = nullptr;
  }
  void BuildScene() {
    CreateEngine();
    engine_->CreateObject("SDKInitializer")->AddComponent<SDKInitializer>();
    AddCloudManagers(*engine_);
  }
};

TEST_F(CloudStart, WithConsentTheClientStartsAfterTheDecisionAndFetchesTheIdentity) {
  if (test::CloudFile().empty()) GTEST_SKIP() << test::kNoLocalCloud;
  AWSManager::SetCloudConfig(*LoadCloudConfig(test::CloudFile()));
  store_->SetInt("GDPRPopup", 1);
  store_->SetInt("PersonalizeOfferAcceptSet", 1);
  int fetched = 0;
  AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool ok) { fetched += ok; });
  BuildScene();
  Frames(2);
  EXPECT_EQ(IpAddressManager::Instance()->gameUserType, IpAddressManager::GameUser::Live);
  EXPECT_TRUE(SDKInitializer::Instance()->isSDkInitializeCalled) << "the decision's announcement starts the services";
  EXPECT_FALSE(AWSManager::Instance()->isAWSAvailable);
  harness().Advance(SDKInitializer::kInitAwsSeconds);
  EXPECT_TRUE(AWSManager::Instance()->isAWSAvailable);
  for (int i = 0; i < 300 && fetched == 0; ++i) {
    AWSManager::Instance()->services()->http().WaitIdle();
    harness().Step();
  }
  EXPECT_EQ(fetched, 1);
  EXPECT_TRUE(IsIdentityIdForm(store_->GetString(AWSManager::kUniqueIdKey)));

  // A second decision is announced again; the services are not started twice.
  IpAddressManager::Instance()->CheckForLocalUser();
  Frames(2);
  harness().Advance(1.0);
  EXPECT_EQ(fetched, 1);
}

TEST_F(CloudStart, WithoutConsentTheClientStaysStopped) {
  BuildScene();
  harness().Advance(3.0);
  EXPECT_EQ(IpAddressManager::Instance()->gameUserType, IpAddressManager::GameUser::Live);
  EXPECT_FALSE(SDKInitializer::Instance()->isSDkInitializeCalled);
  EXPECT_FALSE(AWSManager::Instance()->isAWSAvailable);
}

}  // namespace
}  // namespace pel
