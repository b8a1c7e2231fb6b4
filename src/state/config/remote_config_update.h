// One application of remote-configuration values onto a record, in the fixed key order, with the
// hand-overs each key makes (settings mirrors, advertising counters, the profile's star thresholds).
// Each key is judged on its own: a malformed value keeps the record's previous value and is logged, and
// the keys after it still apply; 64-bit results narrow to 32 bits by clamping. No engine, no files.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/config/remote_config_data.h"

namespace pel {

class RemoteConfigService;
class SettingsStore;

// The getters of the remote configuration: the service's value of a key, or the caller's default when the
// key is not among the keys known since the last activation (a key outside that list is never requested).
class RemoteValueReader {
 public:
  RemoteValueReader(const RemoteConfigService* service, const std::vector<std::string>* knownKeys)
      : service_(service), keys_(knownKeys) {}

  std::string GetStringValue(std::string_view key, std::string_view defaultValue) const;
  bool GetBoolValue(std::string_view key, bool defaultValue) const;
  std::int64_t GetLongValue(std::string_view key, std::int64_t defaultValue) const;
  double GetDoubleValue(std::string_view key, double defaultValue) const;
  std::optional<std::string> GetByteArrayValue(std::string_view key) const;

  // The raw text of a known key (none for an unknown key).
  std::optional<std::string> Raw(std::string_view key) const;

 private:
  const RemoteConfigService* service_;
  const std::vector<std::string>* keys_;
};

// Text of a truth value as the service reads it: "1", "true", "t", "yes", "y", "on" and their opposites
// (case-insensitive; "" is false). None for anything else.
std::optional<bool> ParseRemoteBool(std::string_view text);

struct RemoteConfigHandOvers {
  SettingsStore* settings = nullptr;                             // the mirrored keys
  std::function<void(std::int32_t)> setAttemptCountToShowAd;     // advertising: attempts between interstitials
  std::function<void(std::int32_t)> setAdFrequency;              // interstitial manager, when it exists
  std::function<void(std::int32_t, std::optional<std::int32_t>)> setStarThresholds;  // profile: 2-star, 3-star
  bool difficultyGUI = false;                                     // developer switch of dynamic difficulty
};

class RemoteConfigUpdate {
 public:
  // Applies every fetched key to `record` in order and makes the hand-overs. Returns the keys whose
  // remote value was malformed (each also logged).
  static std::vector<std::string> Apply(RemoteConfigData& record, const RemoteValueReader& values,
                                        const RemoteConfigHandOvers& out);
};

}  // namespace pel
