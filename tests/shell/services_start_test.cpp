// The service starter in the main scene: with both consent answers stored, the remote-configuration
// service starts, announces itself after its readiness wait, and the remote configuration fetches and
// applies the server's values; without both answers nothing starts until the consent windows ask again.
#include <gtest/gtest.h>

#include "main_scene_test.h"
#include "menus/main_menu.h"
#include "platform/storage/files.h"
#include "shell/startup/start_scenes.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/config/sdk_initializer.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

class ServicesStartTest : public test::MainSceneTest {
 protected:
  void SetUp() override {
    SetUpMainScene("pel-services-");
    Files::CreateDirectory(Files::PersistentDataPath());  // the game program provides the folder
  }
  void TearDown() override { TearDownMainScene(); }
  void ResetMoreStatics() override {
    SDKInitializer::instance.Reset();
    FirebaseController::SetRemoteConfigService(nullptr);
  }
  static SimulatedRemoteConfigService* Service() {
    SDKInitializer* starter = SDKInitializer::instance.Get();
    return starter ? starter->remoteConfigService() : nullptr;
  }
};

TEST_F(ServicesStartTest, WithConsentTheMainSceneFetchesAndAppliesTheServerValues) {
  store_->SetInt("GDPRPopup", 1);
  store_->SetInt("PersonalizeOfferAcceptSet", 1);
  StartGame(*engine_, [](Engine& e) { BuildMainMenuScene(e); });
  harness().RunUntil([this] { return Service() != nullptr; }, 10.0, "the starter to start the service");
  SimulatedRemoteConfigService* service = Service();
  ASSERT_NE(service, nullptr) << "the starter did not start the service";
  EXPECT_EQ(FirebaseController::GetRemoteConfigService(), service);
  service->SetServerValue("multiplayer_NoOfRound", "5");

  Frames(120);  // 2 s: the readiness wait has not passed, nothing fetched
  EXPECT_EQ(service->serverRequests(), 0);
  EXPECT_EQ(RemoteConfig::Data().multiplayer_NoOfRound, 3);
  Frames(90);  // past 2.5 s and the 0.5 s until the fetch, and its answers on the main thread
  EXPECT_EQ(service->serverRequests(), 1);
  EXPECT_EQ(RemoteConfig::Data().multiplayer_NoOfRound, 5);
  ASSERT_NE(UserProfile::instance.Get(), nullptr);
  EXPECT_EQ(UserProfile::instance->ReadRemoteConfigDataFromJson().multiplayer_NoOfRound, 5);  // cached
  Frames(300);
  EXPECT_EQ(service->serverRequests(), 1);  // announced once per run
}

TEST_F(ServicesStartTest, NothingStartsBeforeBothConsentAnswersAndItStartsOnce) {
  store_->SetInt("GDPRPopup", 1);  // the personalised-ads answer is still open
  StartGame(*engine_, [](Engine& e) { BuildMainMenuScene(e); });
  Frames(300);  // the main scene is up and the first attempt was made
  ASSERT_NE(SDKInitializer::instance.Get(), nullptr);
  EXPECT_EQ(Service(), nullptr);
  EXPECT_EQ(FirebaseController::GetRemoteConfigService(), nullptr);
  EXPECT_FALSE(SDKInitializer::instance->isSDkInitializeCalled);

  store_->SetInt("PersonalizeOfferAcceptSet", 1);  // what the consent window stores, then it asks again
  SDKInitializer::instance->InitializeSDKs();
  SimulatedRemoteConfigService* service = Service();
  ASSERT_NE(service, nullptr);
  SDKInitializer::instance->InitializeSDKs();
  EXPECT_EQ(Service(), service);
  Frames(240);
  EXPECT_EQ(service->serverRequests(), 1);
}

}  // namespace
}  // namespace pel
