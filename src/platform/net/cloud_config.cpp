/*
 * Turns the JSON cloud file into a checked CloudConfig and answers from it how to reach a service
 * and which bucket a role has. LoadCloudConfig reads the text and hands it to ParseCloudConfig,
 * which stops at the first bad member, so a caller gets either a complete configuration or an
 * error. The form checks at the top are shared: ParseEndpoint vets endpoints while parsing and
 * later splits the stored text again for Route. Route therefore depends on endpoints that have
 * already passed that check.
 */
#include "platform/net/cloud_config.h"

#include <cctype>

#include "platform/formats/json.h"
#include "platform/storage/files.h"

namespace pel {

namespace {

// True for an empty text as well, so the caller has to fix the length first.
bool IsLowerHex(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'f')) return false;
  return true;
}

// "http://host:port" or "https://host[:port]": a scheme, a host of letters, digits, "-" and ".", an
// optional port of 1-65535 and nothing else.
bool ParseEndpoint(std::string_view url, std::string& scheme, std::string& host, int& port) {
  if (url.starts_with("http://")) {
    scheme = "http";
    url.remove_prefix(7);
  } else if (url.starts_with("https://")) {
    scheme = "https";
    url.remove_prefix(8);
  } else {
    return false;
  }
  while (url.ends_with("/")) url.remove_suffix(1);
  const auto colon = url.find(':');
  // Without a colon substr takes the whole rest. A path, user name or query left in the host or
  // port fails the character checks below.
  host = std::string(url.substr(0, colon));
  if (host.empty() || host.size() > 253) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  port = scheme == "https" ? 443 : 80;
  if (colon != std::string_view::npos) {
    std::string_view p = url.substr(colon + 1);
    // At most five digits keeps v at 99999 or less, so the sum cannot overflow before the range
    // test.
    if (p.empty() || p.size() > 5) return false;
    int v = 0;
    for (char c : p) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      v = v * 10 + (c - '0');
    }
    if (v < 1 || v > 65535) return false;
    port = v;
  }
  return true;
}

bool IsBaseAddress(std::string_view url) {
  if (!url.ends_with("/")) return false;
  std::string scheme, host;
  int port = 0;
  const auto pathStart = url.find('/', url.find("//") == std::string_view::npos ? 0 : url.find("//") + 2);
  return ParseEndpoint(url.substr(0, pathStart), scheme, host, port);
}

}  // namespace

bool IsIdentityIdForm(std::string_view text) {
  const auto colon = text.find(':');
  // The region must have 1 to 20 characters.
  if (colon == std::string_view::npos || colon == 0 || colon > 20) return false;
  std::string_view region = text.substr(0, colon), uuid = text.substr(colon + 1);
  for (char c : region)
    if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '-') return false;
  // The length test comes first because the fixed positions below index into the text. 36
  // characters are five groups of 8, 4, 4, 4 and 12 digits, starting at 0, 9, 14, 19 and 24, with
  // dashes between them.
  if (uuid.size() != 36) return false;
  for (std::size_t i : {8u, 13u, 18u, 23u})
    if (uuid[i] != '-') return false;
  return IsLowerHex(uuid.substr(0, 8)) && IsLowerHex(uuid.substr(9, 4)) && IsLowerHex(uuid.substr(14, 4)) &&
         IsLowerHex(uuid.substr(19, 4)) && IsLowerHex(uuid.substr(24));
}

bool IsBucketName(std::string_view name) {
  if (name.size() < 3 || name.size() > 63) return false;
  for (char c : name)
    if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '.')
      return false;
  // isalnum would also accept capitals, but the loop above has already refused them.
  auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  return alnum(name.front()) && alnum(name.back());
}

ServiceRoute CloudConfig::Route(std::string_view service, std::string_view publicHost) const {
  auto it = endpoints.find(std::string(service));
  if (it == endpoints.end()) return {"https://" + std::string(publicHost), {}};
  std::string scheme, host;
  int port = 0;
  ParseEndpoint(it->second, scheme, host, port);  // checked when the file was read
  // The base URL carries no port, so curl looks for the scheme's default one. The entry must name
  // that same port or curl will not apply it.
  const int publicPort = scheme == "https" ? 443 : 80;
  return {scheme + "://" + std::string(publicHost),
          {std::string(publicHost) + ":" + std::to_string(publicPort) + ":" + host + ":" + std::to_string(port)}};
}

std::string CloudConfig::Bucket(std::string_view role) const {
  auto it = buckets.find(std::string(role));
  return it == buckets.end() ? "" : it->second;
}

// Members it does not know are ignored. `configured` is set early, but the object is returned only
// when every check has passed.
Result<CloudConfig> ParseCloudConfig(std::string_view jsonText) {
  using R = Result<CloudConfig>;
  auto parsed = ParseJson(jsonText);
  if (!parsed) return R::Fail("cloud file: not JSON: " + parsed.error());
  const Json& j = *parsed;
  if (!j.is_object()) return R::Fail("cloud file: not a JSON object");
  CloudConfig c;
  c.configured = true;
  // Reads one text member. A missing one leaves `out` empty and is an error only if required; a
  // value of another type is an error even for an optional member.
  auto text = [&](const char* name, std::string& out, bool required) -> bool {
    auto it = j.find(name);
    if (it == j.end()) return !required;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  if (!text("identityPoolLive", c.identityPoolLive, true) || !IsIdentityIdForm(c.identityPoolLive))
    return R::Fail("cloud file: identityPoolLive must be a region, a colon and a UUID");
  if (!text("identityPoolTest", c.identityPoolTest, false) ||
      (!c.identityPoolTest.empty() && !IsIdentityIdForm(c.identityPoolTest)))
    return R::Fail("cloud file: identityPoolTest must be a region, a colon and a UUID");
  if (auto it = j.find("endpoints"); it != j.end()) {
    if (!it->is_object()) return R::Fail("cloud file: endpoints must be an object");
    for (const auto& [service, url] : it->items()) {
      std::string scheme, host;
      int port = 0;
      if (!url.is_string() || !ParseEndpoint(url.get<std::string>(), scheme, host, port))
        return R::Fail("cloud file: endpoints." + service + " must be http[s]://host[:port]");
      // Stores the address as written, not the parsed parts, so Route has to split it again.
      c.endpoints[service] = url.get<std::string>();
    }
  }
  if (auto it = j.find("buckets"); it != j.end()) {
    if (!it->is_object()) return R::Fail("cloud file: buckets must be an object");
    for (const auto& [role, name] : it->items()) {
      if (!name.is_string() || !IsBucketName(name.get<std::string>()))
        return R::Fail("cloud file: buckets." + role + " is not a bucket name");
      c.buckets[role] = name.get<std::string>();
    }
  }
  if (!text("makerLive", c.makerLive, false) || (!c.makerLive.empty() && !IsBaseAddress(c.makerLive)))
    return R::Fail("cloud file: makerLive must be an http[s] address ending in /");
  if (!text("makerTest", c.makerTest, false) || (!c.makerTest.empty() && !IsBaseAddress(c.makerTest)))
    return R::Fail("cloud file: makerTest must be an http[s] address ending in /");
  // size() counts bytes, so text outside ASCII reaches the limit with fewer than 256 characters.
  if (!text("proofText", c.proofText, false) || c.proofText.size() > 256)
    return R::Fail("cloud file: proofText must be a text of at most 256 characters");
  return c;
}

Result<CloudConfig> LoadCloudConfig(const std::string& path) {
  auto text = Files::ReadText(path);
  if (!text) return Result<CloudConfig>::Fail("cloud file: cannot read " + path);
  return ParseCloudConfig(*text);
}

}  // namespace pel
