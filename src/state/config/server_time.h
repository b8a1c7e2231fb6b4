// The maker's server clock for erasure requests and cancels: one GET, without parameters, of
// "<maker address>qwgames2/frostwillowgarden/ohr_api/GetServerTime.php" (the address is the --cloud
// file's, ending in "/"). The trimmed answer is read as a date-time (ParseServerTime: the en-US forms or
// ISO, an offset counted, UTC without one). The callback runs on the main thread with the time in UTC,
// or none for a network or HTTP error, a time-out, or a text that is not a time.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace pel {

class HttpClient;

class ServerTime {
 public:
  static constexpr std::string_view kPath = "qwgames2/frostwillowgarden/ohr_api/GetServerTime.php";
  static constexpr double kTimeoutSeconds = 30.0;
  using Callback = std::function<void(std::optional<CivilTime>)>;
  static void Fetch(HttpClient& http, const std::string& makerBase, Callback done);
};

}  // namespace pel
