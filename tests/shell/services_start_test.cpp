// The service starter in the main scene: with both consent answers stored, the remote-configuration
// and analytics services start, announce themselves after the readiness wait, the remote configuration
// fetches and applies the server's values and the analytics facade sets itself up; without both answers
// nothing starts (and no analytics line is written) until the consent windows ask again.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "main_scene_test.h"
#include "menus/main_menu.h"
#include "platform/storage/files.h"
#include "shell/boot/start_scenes.h"
#include "state/analytics/analytics.h"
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
    FirebaseController::SetAnalyticsService(nullptr);
    FirebaseController::firebaseInitialized = false;
    Analytics::SetWindowStatusSource({});
  }
  // The analytics log's lines (flushed first while the service runs).
  static std::vector<nlohmann::json> AnalyticsLines() {
    if (SDKInitializer* starter = SDKInitializer::instance.Get())
      if (starter->analyticsService()) starter->analyticsService()->Flush();
    std::vector<nlohmann::json> out;
    std::ifstream in(Files::SimulatedServicesPath() + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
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
  // The analytics service started with it, beside (not inside) the persistent folder, and the facade
  // set itself up at the announcement; the consent properties came again two seconds later.
  EXPECT_EQ(FirebaseController::GetAnalyticsService(), SDKInitializer::instance->analyticsService());
  EXPECT_TRUE(FirebaseController::firebaseInitialized);
  EXPECT_FALSE(Files::FileExists(Files::PersistentDataPath() + "/analytics.jsonl"));
  int consentProperties = 0;
  bool themeEvent = false;
  for (const auto& l : AnalyticsLines()) {
    consentProperties += l.value("user_property", "") == "Ads_UserType";
    themeEvent |= l.value("event", "") == "customization";
  }
  EXPECT_EQ(consentProperties, 2);
  EXPECT_TRUE(themeEvent);
}

TEST_F(ServicesStartTest, NothingStartsBeforeBothConsentAnswersAndItStartsOnce) {
  store_->SetInt("GDPRPopup", 1);
  store_->SetInt("PersonalizeOfferAcceptSet", 0);  // the personalised-ads question is still open
  StartGame(*engine_, [](Engine& e) { BuildMainMenuScene(e); });
  Frames(300);  // the main scene is up and the first attempt was made
  ASSERT_NE(SDKInitializer::instance.Get(), nullptr);
  EXPECT_EQ(Service(), nullptr);
  EXPECT_EQ(FirebaseController::GetRemoteConfigService(), nullptr);
  EXPECT_FALSE(SDKInitializer::instance->isSDkInitializeCalled);

  EXPECT_FALSE(FirebaseController::firebaseInitialized);
  EXPECT_TRUE(AnalyticsLines().empty());  // not a line without consent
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
