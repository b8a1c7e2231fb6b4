// The maker's server clock (server_time.h).
#include "state/config/server_time.h"

#include "platform/base/log.h"
#include "platform/net/http_client.h"
#include "state/config/gdpr_controller.h"

namespace pel {

// Builds one GET for the maker's server clock and turns its answer into a time or none. Each
// branch ends in one call of `done`: inside Fetch itself when the address is empty, otherwise in
// the handler given to the HTTP client.
void ServerTime::Fetch(HttpClient& http, const std::string& makerBase, Callback done) {
  if (makerBase.empty()) {
    LogWarning("ServerTime", "no address of the maker's server: no server time");
    done(std::nullopt);
    return;
  }
  HttpRequest request;
  request.url = makerBase + std::string(kPath);
  request.timeoutSeconds = kTimeoutSeconds;
  request.maxBodyBytes = 4096;  // a date-time; anything larger is not one
  http.Send(std::move(request), [done = std::move(done)](HttpResponse r) {
    if (!r.ok()) {
      LogWarning("ServerTime", r.error.empty() ? "the server time answered HTTP " + std::to_string(r.status) : "no server time: " + r.error);
      done(std::nullopt);
      return;
    }
    const auto time = ParseServerTime(r.body);
    // A bad text is only logged here; the empty result still reaches `done`.
    if (!time) LogWarning("ServerTime", "the server's answer is not a date-time");
    done(time);
  });
}

}  // namespace pel
