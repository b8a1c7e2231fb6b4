// The remote-configuration component in a running world: the start-up overlay from the cache, a fetch
// from the simulated service with its trace lines and failure modes, and the cache across starts.
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/services/remote_config_service.h"
#include "platform/storage/files.h"
#include "profile_test_world.h"
#include "state/session/ads_attempt_counter.h"
#include "state/profile/data_encryptor.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"

namespace pel {
namespace {

// Runs the component inside a headless engine against a simulated service that posts its callbacks
// to that engine and reads the engine's clock. A test starts the scene, which overlays the cached
// values after 0.1 s, then raises the service-started event to set off a fetch, and looks for the
// result in the static record, the settings, the profile and the encrypted cache file. The service
// holds a raw pointer to the harness, so a test that calls NewRun has to call MakeService again
// before it starts the scene.
class RemoteConfigComponentTest : public ProfileWorld {
 protected:
  void SetUp() override {
    ProfileWorld::SetUp();
    MakeService();
  }
  // The controller was given a bare pointer, so it is cleared before the service dies, and the
  // service goes before the harness its callbacks point to.
  void TearDown() override {
    FirebaseController::SetRemoteConfigService(nullptr);
    service_.reset();
    ProfileWorld::TearDown();
  }
  void MakeService() {
    // Cleared first because the assignment below destroys the service of the previous run while
    // the controller could still be pointing at it.
    FirebaseController::SetRemoteConfigService(nullptr);
    test::EngineHarness* h = harness_.get();
    service_ = std::make_unique<SimulatedRemoteConfigService>(
        [h](std::function<void()> f) { h->engine().Post(std::move(f)); }, [h] { return h->now(); });
    FirebaseController::SetRemoteConfigService(service_.get());
  }
  // The main scene's two managers, then 0.2 s of frames (past the 0.1 s overlay).
  RemoteConfig* StartMainScene() {
    profile_ = CreateProfile();
    GameObject* o = harness_->engine().CreateObject("RemoteConfig");
    RemoteConfig* rc = o->AddComponent<RemoteConfig>();
    harness_->Advance(0.2);
    return rc;
  }
  // The service controller reports itself started; the fetch runs 0.5 s later.
  void ServiceStarted() {
    FirebaseController::OnFirebaseInitializedEvent.Raise();
    // 0.7 s covers the 0.5 s delay and leaves 0.2 s of frames for the posted answer to be handled.
    harness_->Advance(0.7);
  }
  // Uses EXPECT rather than ASSERT because it returns a value: a missing or undecryptable file
  // marks the test as failed and the caller still gets a default record to compare.
  RemoteConfigData CacheOnDisk() {
    auto text = Files::ReadText(Path("RemoteConfigData.json"));
    EXPECT_TRUE(text);
    auto plain = DataEncryptor::TryDecrypt(text.value_or(""));
    EXPECT_TRUE(plain);  // always stored encrypted
    auto r = RemoteConfigData::FromJsonText(plain ? *plain : "");
    return r ? r.value() : RemoteConfigData{};
  }
  std::unique_ptr<SimulatedRemoteConfigService> service_;
  UserProfile* profile_ = nullptr;
};

TEST_F(RemoteConfigComponentTest, FirstLaunchWithoutNetworkInstallsTheDefaults) {
  // Stored as 0 beforehand, so the 1 read at the end can come only from the overlay.
  settings_->SetInt("is_multiplayer_enabled", 0);
  service_->SetMode(SimulatedRemoteConfigService::Mode::Fail);
  RemoteConfig* rc = StartMainScene();
  EXPECT_EQ(RemoteConfig::instance.Get(), rc);
  RemoteConfigData expected;
  // The overlay rebuilds this list from its text, which turns the fifth entry from the built-in 0
  // into 1. The rest of the record stays at its defaults.
  expected.multiplayer_AI_Emoji_Display_List = {1, 1, 0, 1, 1, 1, 0, 1, 1, 1};
  EXPECT_EQ(RemoteConfig::Data(), expected);
  EXPECT_EQ(CacheOnDisk(), expected);
  EXPECT_EQ(settings_->GetInt("is_multiplayer_enabled", -1), 1);
  EXPECT_EQ(settings_->GetInt("ads_frequency_attempt", -1), 2);
  EXPECT_EQ(settings_->GetInt("SpotAd_Download_Start_SessionCount", -1), 3);
  EXPECT_FALSE(rc->isServiceReady);
}

TEST_F(RemoteConfigComponentTest, DefaultsBeforeTheOverlay) {
  CreateProfile();
  GameObject* o = harness_->engine().CreateObject("RemoteConfig");
  o->AddComponent<RemoteConfig>();
  // A single step ends before the 0.1 s mark, so the record is still untouched (fifth emoji entry
  // 0) and no cache file has been made.
  harness_->Step();
  EXPECT_EQ(RemoteConfig::Data(), RemoteConfigData{});
  EXPECT_FALSE(Files::FileExists(Path("RemoteConfigData.json")));
  harness_->Advance(0.15);
  EXPECT_TRUE(Files::FileExists(Path("RemoteConfigData.json")));
}

TEST_F(RemoteConfigComponentTest, FetchAppliesAndTheNextOfflineStartKeepsTheValues) {
  service_->SetServerValue("LevelComplete_Coins", "12");
  service_->SetServerValue("StarCalculator_Accuracy", "2_40,3_80");
  service_->SetServerValue("is_multiplayer_enabled", "false");
  service_->SetServerValue("ads_frequency_attempt", "6");
  RemoteConfig* rc = StartMainScene();
  InterstitialAdsManager* ads = InterstitialAdsManager::Instance();
  LogCapture log;
  int ready = 0;
  auto sub = FirebaseController::OnFirebaseRemoteConfigServiceReady.Subscribe([&] { ++ready; });
  ServiceStarted();
  FirebaseController::OnFirebaseRemoteConfigServiceReady.Unsubscribe(sub);
  EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
  EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time "));
  EXPECT_TRUE(rc->isServiceReady);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(RemoteConfig::Data().LevelComplete_Coins, 12);
  // The text "2_40,3_80" is split into the two thresholds and handed to the profile.
  EXPECT_EQ(profile_->Star2Check, 40);
  EXPECT_EQ(profile_->Star3Check, 80);
  EXPECT_EQ(settings_->GetInt("is_multiplayer_enabled", -1), 0);
  // Two separate values: the attempt count follows ads_frequency_attempt, while adFrequency comes
  // from the after-review frequency, which the server does not set here and so stays 2.
  EXPECT_EQ(AdsAttemptCounter::AttemptCountToShowAd(), 6);
  EXPECT_EQ(ads->adFrequency, 2);
  EXPECT_EQ(rc->GetLongValue("LevelComplete_Coins", 0), 12);
  // A key the service does not know gives back the caller's fallback.
  EXPECT_EQ(rc->GetLongValue("NotAKey", 5), 5);
  EXPECT_EQ(CacheOnDisk().LevelComplete_Coins, 12);

  // Next start, no network: the cached values, and the multiplayer switch back on (the cache does not
  // carry it).
  NewRun();
  // The old service still points at the harness NewRun destroyed. The new one has no server
  // values, so the 12 below has to come from the cache file.
  MakeService();
  service_->SetMode(SimulatedRemoteConfigService::Mode::Fail);
  StartMainScene();
  EXPECT_EQ(RemoteConfig::Data().LevelComplete_Coins, 12);
  EXPECT_EQ(profile_->Star2Check, 40);
  EXPECT_EQ(settings_->GetInt("is_multiplayer_enabled", -1), 1);
}

TEST_F(RemoteConfigComponentTest, FailedFetchesLeaveEverythingAsItWas) {
  struct Case {
    SimulatedRemoteConfigService::Mode mode;
    // The trace lines expected for the mode, null where none is checked.
    const char* first;
    const char* second;
  } cases[] = {
      {SimulatedRemoteConfigService::Mode::Fail, "Fetch encountered an error.", "Fetch failed for unknown reason"},
      {SimulatedRemoteConfigService::Mode::TimeOut, "Fetch encountered an error.", "Fetch failed for unknown reason"},
      {SimulatedRemoteConfigService::Mode::Throttle, "Fetch encountered an error.", "Fetch throttled until "},
      {SimulatedRemoteConfigService::Mode::Cancel, "Fetch canceled.", nullptr},
      {SimulatedRemoteConfigService::Mode::Hang, nullptr, nullptr},
  };
  service_->SetServerValue("LevelComplete_Coins", "12");
  RemoteConfig* rc = StartMainScene();
  // Compared byte by byte, so even a rewrite with equal values but different bytes would show.
  const auto cacheBefore = Files::ReadBytes(Path("RemoteConfigData.json"));
  for (const auto& c : cases) {
    service_->SetMode(c.mode);
    LogCapture log;
    ServiceStarted();
    if (c.first) {
      EXPECT_TRUE(log.Contains(c.first)) << c.first;
    }
    if (c.second) {
      EXPECT_TRUE(log.Contains(c.second)) << c.second;
    }
    EXPECT_EQ(RemoteConfig::Data().LevelComplete_Coins, 5);
    EXPECT_FALSE(rc->isServiceReady);
    EXPECT_EQ(Files::ReadBytes(Path("RemoteConfigData.json")), cacheBefore);
  }
  // The hanging fetch reports pending when another fetch finishes meanwhile; once it is answered the
  // values apply.
  service_->SetMode(SimulatedRemoteConfigService::Mode::Answer);
  // The mode is switched before the open fetch is completed, so it ends in a success and brings
  // the 12 that every earlier case held back.
  service_->CompletePending();
  harness_->Advance(0.1);
  EXPECT_EQ(RemoteConfig::Data().LevelComplete_Coins, 12);
  EXPECT_TRUE(rc->isServiceReady);
}

TEST_F(RemoteConfigComponentTest, MalformedRemoteValueKeepsOnlyItself) {
  // "five" is not a number, so the whole list is refused: the default 11 entries stay rather than
  // a shortened 0,2. The other key still applies, and the service still counts as ready.
  service_->SetServerValue("multiplayer_Rank_Value_For_League", "0,2,five");
  service_->SetServerValue("LeaderboardStartLevel", "9");
  RemoteConfig* rc = StartMainScene();
  LogCapture log;
  ServiceStarted();
  EXPECT_TRUE(log.Contains("multiplayer_Rank_Value_For_League is malformed"));
  EXPECT_EQ(RemoteConfig::Data().multiplayer_Rank_Value_For_LeagueList.size(), 11u);
  EXPECT_EQ(RemoteConfig::Data().LeaderboardStartLevel, 9);
  EXPECT_TRUE(rc->isServiceReady);
}

TEST_F(RemoteConfigComponentTest, SecondComponentLeavesTheInstance) {
  RemoteConfig* first = StartMainScene();
  GameObject* o = harness_->engine().CreateObject("RemoteConfig2");
  o->AddComponent<RemoteConfig>();
  // Checked straight after the second component is added, with no frames run in between.
  EXPECT_EQ(RemoteConfig::instance.Get(), first);
}

}  // namespace
}  // namespace pel
