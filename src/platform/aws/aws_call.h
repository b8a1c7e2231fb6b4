// What the cloud clients share: the HTTP client, where the services are (the --cloud file), the clock
// the signatures are dated by, and the reading of a JSON service's answer. An answer counts as a success
// only with status 200 and a JSON object that is not an error ("__type"); anything else is an error
// with a short text made of the service's error name and message, never of the request or the body as
// a whole (so no header, query or credential reaches a log through it).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/formats/json.h"
#include "platform/net/cloud_config.h"
#include "platform/net/http_client.h"

namespace pel {

using UnixClock = std::function<std::int64_t()>;
std::int64_t SystemUnixTime();

struct AwsContext {
  HttpClient* http = nullptr;
  // Where answers that need no request (offline, cached) are delivered: the main thread's queue.
  std::shared_ptr<MainThreadQueue> queue;
  const CloudConfig* config = nullptr;
  UnixClock clock = SystemUnixTime;
  // Timeout of each request, shared so that the owner can change it for every client at once.
  std::shared_ptr<double> timeoutSeconds = std::make_shared<double>(30.0);
};

// The service's public host: "dynamodb.us-west-2.amazonaws.com".
std::string AwsHost(std::string_view service, std::string_view region);
// The region prefix of an identity pool or identity id ("us-west-2:..." -> "us-west-2").
std::string RegionOf(std::string_view poolOrIdentityId);

// Reads a JSON service's answer (see the header comment).
Result<Json> ReadJsonAnswer(const HttpResponse& response);

}  // namespace pel
