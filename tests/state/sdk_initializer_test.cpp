// The service starter's gate and timings on a world of its own: which consent answers start the
// services, the start times of each service after the first trigger (the 0.25 s attempt or the address
// event), one start per run whatever calls it, and a readiness check whose answer is not "Available".
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/event.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/device_network.h"
#include "platform/services/rewarded_video.h"
#include "platform/storage/files.h"
#include "state/config/firebase_controller.h"
#include "state/config/sdk_initializer.h"
#include "support/settings_engine_test.h"

namespace pel {
namespace {

// Runs the service starter on the harness clock, with the three service starts and the readiness
// check replaced by lambdas that note the time, so a test reads the schedule from a few optionals.
// SetUp installs the lambdas in static hooks, AddStarter sets the zero point and creates the
// component, Frames moves time on, and the tests compare the noted seconds. Tests store the
// consent answers before AddStarter. Hooks, instance and the Firebase and ad flags are static, so
// TearDown puts them back, and loops that build several starters reset state between cases.
class SdkInitializerTest : public test::SettingsEngineTest {
 protected:
  void SetUp() override {
    OpenStore("pel-sdk-");
    Files::SetPersistentDataPath(dir_.string() + "/data");
    CreateEngine();
    SDKInitializer::StartSocialNetwork = [this] { social = Now(); ++starts; };
    SDKInitializer::StartCloudClient = [this] { cloud = Now(); ++starts; };
    SDKInitializer::StartGameServiceSignIn = [this] { gameService = Now(); ++starts; };
    // Reads status at the moment of the call, so a test may change the answer after SetUp as long
    // as it does so before the check runs.
    SDKInitializer::CheckDependencies = [this] {
      check = Now();
      return status;
    };
    SDKInitializer::IpAddressFetchedSource = &addressFetched;
    eventSub = FirebaseController::OnFirebaseInitializedEvent.Subscribe([this] { ready = Now(); });
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(true);
  }
  // The hooks capture this fixture and addressFetched is its member, so the statics must let go of
  // both before the fixture goes. The engine is destroyed while the hooks are still in place.
  void TearDown() override {
    FirebaseController::OnFirebaseInitializedEvent.Unsubscribe(eventSub);
    DestroyEngine();
    SDKInitializer::instance.Reset();
    SDKInitializer::StartSocialNetwork = nullptr;
    SDKInitializer::StartCloudClient = nullptr;
    SDKInitializer::StartGameServiceSignIn = nullptr;
    SDKInitializer::CheckDependencies = nullptr;
    SDKInitializer::IpAddressFetchedSource = nullptr;
    FirebaseController::firebaseInitialized = false;
    FirebaseController::SetRemoteConfigService(nullptr);
    FirebaseController::SetAnalyticsService(nullptr);
    GoogleAdMobController::ResetForTests();
    CloseStore();
  }
  // Harness time is in microseconds; the result is seconds since the last AddStarter.
  double Now() const { return static_cast<double>(harness_->now()) / 1e6 - startedAt; }
  SDKInitializer* AddStarter() {
    // Set before the component exists, so anything it does on creation already counts from zero.
    startedAt = static_cast<double>(harness_->now()) / 1e6;
    return engine_->CreateObject("Services")->AddComponent<SDKInitializer>();
  }

  Event<> addressFetched;
  SubscriptionId eventSub = 0;
  std::string status = "Available";
  double startedAt = 0;
  // Empty means the step has not run in this case. A repeated start would overwrite the time, so
  // it is the starts count that reveals it.
  std::optional<double> social, cloud, gameService, check, ready;
  int starts = 0;
};

TEST_F(SdkInitializerTest, OnlyBothConsentAnswersAtOneStartTheServices) {
  struct Case {
    std::optional<int> consent, question;
    bool starts;
  };
  // A missing key and a stored 0 are separate rows: neither opens the gate, even when the other
  // answer is 1.
  const Case cases[] = {{1, std::nullopt, false}, {1, 0, false}, {std::nullopt, 1, false}, {0, 1, false}, {1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "GDPRPopup " << c.consent.value_or(-9) << ", question " << c.question.value_or(-9));
    store_->DeleteAll();
    if (c.consent) store_->SetInt("GDPRPopup", *c.consent);
    if (c.question) store_->SetInt("PersonalizeOfferAcceptSet", *c.question);
    starts = 0;
    SDKInitializer* s = AddStarter();
    // 200 frames are about 3.3 s, past the readiness check due near 0.25 + 2.5 = 2.75 s, so a
    // wrong start in a false row has had time to show.
    Frames(200);
    EXPECT_EQ(s->isSDkInitializeCalled, c.starts);
    EXPECT_EQ(starts, c.starts ? 3 : 0);
    EXPECT_EQ(FirebaseController::firebaseInitialized, c.starts);
    // Object, static instance and Firebase flag go together, so the next case begins with no
    // starter and no start left over.
    engine_->Destroy(s->gameObject());
    Frames(1);
    SDKInitializer::instance.Reset();
    FirebaseController::firebaseInitialized = false;
  }
}

TEST_F(SdkInitializerTest, StartTimesFollowTheFirstTriggerAndEachServiceStartsOnce) {
  struct Case {
    const char* name;
    std::optional<double> addressAt;  // when the address event comes; none: the 0.25 s attempt triggers
    double trigger;
  };
  // Expected times are offsets from the trigger: social comes at 0.25 + 0.3 = 0.55 s in the first
  // row and at 0.1 + 0.3 = 0.4 s in the second.
  const Case cases[] = {{"start routine", std::nullopt, 0.25}, {"address event first", 0.1, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_->SetInt("GDPRPopup", 1);
    store_->SetInt("PersonalizeOfferAcceptSet", 1);
    social.reset(), cloud.reset(), gameService.reset(), check.reset(), ready.reset();
    starts = 0;
    SDKInitializer* s = AddStarter();
    if (c.addressAt) {
      // Stops half a frame short of 0.1 s, at about 0.092 s, well ahead of the 0.25 s attempt.
      harness().Advance(*c.addressAt - 1.0 / 120);
      addressFetched.Raise();
    }
    Frames(300);
    addressFetched.Raise();  // later triggers change nothing
    s->InitializeSDKs();
    // One more second lets a second run reach the social start at 0.3 s and the cloud start at 0.6
    // s, which would push starts above 3.
    Frames(60);
    const double frame = 1.0 / 60;
    // Reading an empty optional is undefined, so a missing time must end the test here.
    ASSERT_TRUE(social && cloud && gameService && check && ready);
    EXPECT_NEAR(*social, c.trigger + 0.3, 2 * frame);
    EXPECT_NEAR(*cloud, c.trigger + 0.6, 2 * frame);
    EXPECT_NEAR(*gameService, c.trigger + 2.0, 2 * frame);
    EXPECT_NEAR(*check, c.trigger + 2.5, 2 * frame);
    EXPECT_NEAR(*ready, c.trigger + 2.5 + frame, 2 * frame);  // answered on the main thread, a frame on
    EXPECT_EQ(starts, 3);
    EXPECT_TRUE(GoogleAdMobController::isAdNetworkStarted);
    engine_->Destroy(s->gameObject());
    Frames(1);
    SDKInitializer::instance.Reset();
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(true);
  }
}

TEST_F(SdkInitializerTest, AReadinessCheckNotAvailableIsFinalForTheRun) {
  store_->SetInt("GDPRPopup", 1);
  store_->SetInt("PersonalizeOfferAcceptSet", 1);
  status = "UnavailableUpdaterequired";
  SDKInitializer* s = AddStarter();
  // Ten seconds leave about seven after the check at 2.75 s for a late ready event to show up.
  Frames(600);
  EXPECT_TRUE(check.has_value());
  EXPECT_FALSE(ready.has_value());
  EXPECT_FALSE(s->firebaseInitializedLocal);
  EXPECT_FALSE(FirebaseController::firebaseInitialized);  // no analytics and no crash lines kept
  EXPECT_FALSE(GoogleAdMobController::isAdNetworkStarted);
  // Emptied first, so a line left from earlier cannot be mistaken for "tap" being kept.
  CrashReporter::ClearForTest();
  FirebaseController::LogCrashlyticsLogs("tap");
  EXPECT_EQ(CrashReporter::Lines(), "");
  EXPECT_EQ(starts, 3);  // the other services still started
}

TEST_F(SdkInitializerTest, TheAdNetworkStartsWithTheConsentRecordsChoiceAndOnlyOnline) {
  store_->SetInt("GDPRPopup", 1);
  store_->SetInt("PersonalizeOfferAcceptSet", 1);
  // With this key at 0 npaValue becomes 1, although both consent answers are 1: the flag runs
  // opposite to the stored choice.
  store_->SetInt("ads_personalized_status", 0);
  AddStarter();
  Frames(200);
  EXPECT_TRUE(GoogleAdMobController::isAdNetworkStarted);
  EXPECT_EQ(GoogleAdMobController::npaValue, 1);
  GoogleAdMobController::ResetForTests();
  DeviceNetwork::SetInternetAvailable(false);
  // Called directly after the reset, so the starter's consent gate and delays play no part in the
  // flag staying false.
  GoogleAdMobController::InitAdmob(true);
  EXPECT_FALSE(GoogleAdMobController::isAdNetworkStarted);
}

}  // namespace
}  // namespace pel
