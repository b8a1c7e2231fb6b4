// Where the cloud is: the file given with --cloud (JSON). It names the identity pools of the live and
// the test environment, per service an address to connect to in place of the service's public one (the
// request still names, and signs, the public host: curl's connect-to), the buckets by role, the two base
// addresses of the maker's time-and-token server and the proof text that server checks. Without a file
// the cloud is not configured and every cloud client answers as when the device is offline.
// Values are checked when read; a bad one fails the whole file with a message that names the member
// (never its value: the proof text is a secret).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace pel {

struct ServiceRoute {
  std::string baseUrl;                 // "https://HOST" or, routed, "http://HOST"
  std::vector<std::string> connectTo;  // curl connect-to entries (empty when not routed)
};

struct CloudConfig {
  bool configured = false;
  std::string identityPoolLive;  // "us-west-2:<UUID>"
  std::string identityPoolTest;  // "eu-west-1:<UUID>"
  // Service name ("cognito-identity", "dynamodb", "s3", ...) -> "http[s]://host:port".
  std::map<std::string, std::string> endpoints;
  std::map<std::string, std::string> buckets;  // role ("levelsLive", ...) -> bucket name
  std::string makerLive, makerTest;            // base addresses, ending in "/"
  std::string proofText;

  // How to reach `publicHost` of `service`: routed to its endpoint when one is set, else over HTTPS.
  ServiceRoute Route(std::string_view service, std::string_view publicHost) const;
  // The bucket of a role, or "" when the file names none.
  std::string Bucket(std::string_view role) const;
};

// "<region>:<UUID>" with a region such as "us-west-2" and a lower-case hexadecimal UUID.
bool IsIdentityIdForm(std::string_view text);
// Bucket names as the object storage allows them: 3-63 of a-z, 0-9, "-" and ".", starting and ending
// with a letter or digit.
bool IsBucketName(std::string_view name);

Result<CloudConfig> ParseCloudConfig(std::string_view jsonText);
Result<CloudConfig> LoadCloudConfig(const std::string& path);

}  // namespace pel
