// Start-up overlay, the fetch with its trace lines, and the update with its hand-overs.
#include "state/config/remote_config.h"

#include "platform/base/datetime.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "state/session/ads_attempt_counter.h"
#include "state/core/constants.h"
#include "state/config/firebase_controller.h"
#include "state/profile/user_profile.h"

namespace pel {

// Turns the cached and the fetched configuration into the one record readers see. UpdateJsonFile
// does this twice in a normal run: shortly after Start from the cache, and again from OnActivated
// once a fetch has been activated. The fetch runs FetchDataAsync, OnFetchDone, OnActivated, each
// step carrying a Handle instead of a pointer and checking it again. Each update assigns over
// remoteConfigData, the object Data() refers to.
const RemoteConfigData& RemoteConfig::Data() {
  static const RemoteConfigData defaults;
  if (RemoteConfig* rc = instance.Get()) return rc->remoteConfigData;
  return defaults;
}

// A later component takes the handle only when the earlier one no longer resolves.
void RemoteConfig::Awake() {
  if (!instance.Get()) instance = this;
}

void RemoteConfig::OnEnable() {
  initializedSubscription_ = FirebaseController::OnFirebaseInitializedEvent.Subscribe(this, [this] {
    Invoke("FetchDataAsync", 0.5, [this] { FetchDataAsync(); });
  });
}

void RemoteConfig::OnDisable() { FirebaseController::OnFirebaseInitializedEvent.Unsubscribe(initializedSubscription_); }

// Until the delayed update runs, readers see the built-in defaults, even in a component copied
// from one with a loaded record.
void RemoteConfig::Start() {
  remoteConfigData = RemoteConfigData{};
  Invoke("UpdateJsonFile", 0.1, [this] { UpdateJsonFile(); });
}

void RemoteConfig::FetchDataAsync() {
  RemoteConfigService* service = FirebaseController::GetRemoteConfigService();
  if (!service) {
    LogWarning("RemoteConfig", "no remote-configuration service; the cached values stay in use");
    return;
  }
  // The answer may come after this component is gone, so the callback holds a handle that it can
  // test.
  Handle<RemoteConfig> self(this);
  service->FetchAsync(kCacheExpiration, [self](FetchTaskOutcome outcome) { OnFetchDone(self, outcome); });
}

// The outcome picks the trace line alone; whether to go on is decided by the service's own last
// fetch status below.
void RemoteConfig::OnFetchDone(Handle<RemoteConfig> self, FetchTaskOutcome outcome) {
  if (outcome == FetchTaskOutcome::Canceled) {
    Log("Fire <><>", "Fetch canceled.");
  } else if (outcome == FetchTaskOutcome::Faulted) {
    Log("Fire <><>", "Fetch encountered an error.");
  } else {
    Log("Fire <><>", "Fetch completed successfully!");
  }
  RemoteConfigService* service = FirebaseController::GetRemoteConfigService();
  if (!self.Get() || !service) return;
  const RemoteConfigInfo info = service->Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Pending:
      Log("RemoteConfig", "Latest Fetch call still pending.");
      return;
    case LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
        Log("RemoteConfig", "Fetch throttled until " + FormatGeneralDate(CivilFromUnixMicros(info.throttledEndTime)));
      } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
        Log("RemoteConfig", "Fetch failed for unknown reason");
      }
      return;
    case LastFetchStatus::Success:
      break;
  }
  // The flag is ignored, so the keys are read and the update runs on either answer.
  service->ActivateAsync([self](bool) { OnActivated(self); });
}

void RemoteConfig::OnActivated(Handle<RemoteConfig> self) {
  RemoteConfig* rc = self.Get();
  RemoteConfigService* service = FirebaseController::GetRemoteConfigService();
  if (!rc || !service) return;
  Log("RemoteConfig", "Remote data loaded and ready (last fetch time " +
                          FormatGeneralDate(CivilFromUnixMicros(service->Info().fetchTime)) + ").");
  // The key list must be replaced before the update, because Reader() hands it to the update; in
  // the other order the first fetch would be applied with an empty list. The ready marks come
  // last, so they are not set before the update has run.
  rc->remoteConfigKeys = service->Keys();
  rc->UpdateJsonFile();
  rc->isServiceReady = true;
  FirebaseController::SetRemoteConfigServiceReady();
}

// The reader gets the address of the key list, so it must not outlive this component.
RemoteValueReader RemoteConfig::Reader() const {
  return RemoteValueReader(FirebaseController::GetRemoteConfigService(), &remoteConfigKeys);
}

void RemoteConfig::UpdateJsonFile() {
  UserProfile* profile = UserProfile::Instance();
  if (!profile) return;
  // The base is the cache, not the record in use, so values the update leaves alone keep their
  // cached state.
  RemoteConfigData record = profile->ReadRemoteConfigDataFromJson();
  RemoteConfigHandOvers out;
  out.settings = engine() ? engine()->settingsStore() : nullptr;
  out.setAttemptCountToShowAd = [](std::int32_t v) { AdsAttemptCounter::SetAttemptCountToShowAd(v); };
  out.setAdFrequency = [](std::int32_t v) {
    if (InterstitialAdsManager* m = InterstitialAdsManager::instance.Get()) m->setAdFrequency(v);
  };
  Handle<UserProfile> p(profile);
  // Without a third threshold, Star3Check keeps its value.
  out.setStarThresholds = [p](std::int32_t two, std::optional<std::int32_t> three) {
    if (UserProfile* up = p.Get()) {
      up->Star2Check = two;
      if (three) up->Star3Check = *three;
    }
  };
  out.difficultyGUI = Constants::difficultyGUI;
  RemoteConfigUpdate::Apply(record, Reader(), out);
  if (Status s = profile->WriteRemoteConfigInJson(record.ToJsonText()); !s) {
    // The cache could not be written: the applied values are used for this run.
    LogError("RemoteConfig", "cannot write the remote configuration cache: " + s.error());
    remoteConfigData = std::move(record);
    // Going on to the read-back would replace the applied values with whatever the cache still
    // holds.
    return;
  }
  remoteConfigData = profile->ReadRemoteConfigDataFromJson();
}

// Each getter builds a fresh reader, so it uses the service and the key list as they stand at that
// call.
std::string RemoteConfig::GetStringValue(std::string_view key, std::string_view defaultValue) const {
  return Reader().GetStringValue(key, defaultValue);
}
bool RemoteConfig::GetBoolValue(std::string_view key, bool defaultValue) const {
  return Reader().GetBoolValue(key, defaultValue);
}
std::int64_t RemoteConfig::GetLongValue(std::string_view key, std::int64_t defaultValue) const {
  return Reader().GetLongValue(key, defaultValue);
}
double RemoteConfig::GetDoubleValue(std::string_view key, double defaultValue) const {
  return Reader().GetDoubleValue(key, defaultValue);
}
std::optional<std::string> RemoteConfig::GetByteArrayValue(std::string_view key) const {
  return Reader().GetByteArrayValue(key);
}

}  // namespace pel
