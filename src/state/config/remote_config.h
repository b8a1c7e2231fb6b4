// The remote-configuration component of the main scene: installs the built-in defaults at start, 0.1 s
// later overlays the cached values, fetches from the service once it is initialised (two-hour cache),
// applies what was fetched key by key, rewrites the cache and installs a new record. Readers look the
// record up through RemoteConfig::Data() at each use and keep no reference: it is replaced every update.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/time.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/services/remote_config_service.h"
#include "state/config/remote_config_data.h"
#include "state/config/remote_config_update.h"

namespace pel {

class RemoteConfig : public ComponentT<RemoteConfig> {
 public:
  static constexpr Micros kCacheExpiration = 2 * 3600 * kMicrosPerSecond;

  // The component in use: the first one created takes it; later ones leave it unchanged.
  static inline Handle<RemoteConfig> instance;
  // The record in use, or the built-in defaults when no component exists.
  static const RemoteConfigData& Data();

  RemoteConfig() = default;
  RemoteConfig(const RemoteConfig& other) : ComponentT<RemoteConfig>(other), remoteConfigData(other.remoteConfigData) {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // Starts a fetch with the two-hour cache; the result is applied later on the main thread.
  void FetchDataAsync();
  // Cache -> record, fetched values over it, cache written, new record installed.
  void UpdateJsonFile();

  // The service's value of a known key, else the default.
  std::string GetStringValue(std::string_view key, std::string_view defaultValue) const;
  bool GetBoolValue(std::string_view key, bool defaultValue) const;
  std::int64_t GetLongValue(std::string_view key, std::int64_t defaultValue) const;
  double GetDoubleValue(std::string_view key, double defaultValue) const;
  std::optional<std::string> GetByteArrayValue(std::string_view key) const;

  const std::vector<std::string>& RemoteConfigKeys() const { return remoteConfigKeys; }

  bool isServiceReady = false;
  RemoteConfigData remoteConfigData;

 private:
  static void OnFetchDone(Handle<RemoteConfig> self, FetchTaskOutcome outcome);
  static void OnActivated(Handle<RemoteConfig> self);
  RemoteValueReader Reader() const;

  std::vector<std::string> remoteConfigKeys;
  SubscriptionId initializedSubscription_ = 0;
};

}  // namespace pel
