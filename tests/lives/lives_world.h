// A headless world for the lives: an engine on the harness's 60 fps clock with a settings store in a
// private folder, a device clock the test sets (it runs on with the harness and jumps when told), and
// the remote configuration when a test wants its values.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/lives/life_controller.h"
#include "platform/base/datetime.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "shell/orientation/orientation_detector.h"
#include "state/config/remote_config.h"
#include "state/session/session_manager.h"
#include "support/engine_harness.h"
#include "support/temp_folder.h"

namespace pel::test {

class LivesWorld {
 public:
  // 2026-03-28 12:00 UTC, local one hour ahead.
  static constexpr std::int64_t kStartUtc = 1'774'699'200LL * kMicrosPerSecond;

  LivesWorld() {
    store = std::make_unique<SettingsStore>((folder.fs() / "settings.sqlite3").string());
    harness = std::make_unique<EngineHarness>();
    engine().SetSettingsStore(store.get());
    DeviceClock::Set([this] { return Moment(harness->now()); });
  }
  ~LivesWorld() {
    DeviceClock::Set(nullptr);
    harness.reset();
    LifeController::instance = Handle<LifeController>();
    LifeController::OnLifeTimerUpdateEvent.Clear();
    LifeController::OnLifeCountUpdatedEvent.Clear();
    RemoteConfig::instance = Handle<RemoteConfig>();
    OrientationDetector::OnAppPauseResumeHandle.Clear();
  }

  Engine& engine() { return harness->engine(); }
  // The device moment at harness time `t`.
  DeviceMoment Moment(Micros t) const {
    const std::int64_t utc = kStartUtc + t + moved;
    return DeviceMoment{CivilFromUnixMicros(utc + offsetSeconds * kMicrosPerSecond), offsetSeconds};
  }
  std::int64_t NowUtcTicks() const {
    return kUnixEpochTicks + (kStartUtc + harness->now() + moved) * 10;
  }
  // The stored stamp text of the UTC instant `secondsFromNow` seconds from now.
  std::string StampAt(double secondsFromNow) const {
    const std::int64_t ticks = NowUtcTicks() + static_cast<std::int64_t>(secondsFromNow * kTicksPerSecond);
    return std::to_string(ToBinary(ticks, TimeKind::Local));
  }
  // Seconds from the stored stamp to now (UTC); none when it is not a packed local moment.
  std::optional<double> StampAge() const {
    auto b = FromBinary(std::stoll(store->GetString(keys::lastLifeRefilledTime, "0")));
    if (!b || b->kind != TimeKind::Local) return std::nullopt;
    return static_cast<double>(NowUtcTicks() - b->ticks) / kTicksPerSecond;
  }

  void RemoteValues(int maxLives, int refillSeconds) {
    RemoteConfig* rc = engine().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
    harness->Step();  // its start installs the cached record; the test's values go over it
    rc->remoteConfigData.Energy_maxLivesCount = maxLives;
    rc->remoteConfigData.Energy_refillDurationSeconds = refillSeconds;
  }
  LifeController* Create() {
    LifeController* c = engine().CreateObject("LifeController")->AddComponent<LifeController>();
    harness->Step();
    return c;
  }
  // Created and past its start routine (1.7 s) and game start (2 s more).
  LifeController* Started() {
    LifeController* c = Create();
    harness->Advance(3.8);
    return c;
  }
  void Advance(double seconds) { harness->Advance(seconds); }
  void Pause(bool pause) { OrientationDetector::OnAppPauseResumeHandle.Raise(pause); }

  TempFolder folder{"pel_lives_"};
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<EngineHarness> harness;
  std::int64_t offsetSeconds = 3600;
  Micros moved = 0;  // jumps of the device clock
};

}  // namespace pel::test
