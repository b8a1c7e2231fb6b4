// Whether the device reaches a network, as every part of the game reads it (rewarded videos, the
// review reward, the connection notices, the cloud client). By default the desktop's probe decides: an
// interface other than loopback is up and has an address (the desktop form of "carrier data or a local
// area network"). A test, or a port with a probe of its own, can set the answer; setting none returns to
// the probe.
#pragma once
#include <optional>

namespace pel {

// The desktop probe itself.
bool NetworkReachable();

class DeviceNetwork {
 public:
  static bool isInternetAvailable() { return forced_ ? *forced_ : NetworkReachable(); }
  static void SetInternetAvailable(std::optional<bool> online) { forced_ = online; }

 private:
  static inline std::optional<bool> forced_;
};

}  // namespace pel
