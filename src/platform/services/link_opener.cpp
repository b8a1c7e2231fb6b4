// The program's link opener (link_opener.h).
#include "platform/services/link_opener.h"

#include "platform/base/log.h"

namespace pel {
namespace {

bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The characters of an address's path, query and fragment: unreserved, reserved and "%".
bool PathCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  constexpr std::string_view kAllowed = "-._~:/?#[]@!$&()*+,;=%";
  return kAllowed.find(c) != std::string_view::npos;
}

}  // namespace

bool LinkOpener::IsOpenable(std::string_view url) {
  if (url.empty() || url.size() > kMaxLength) return false;
  std::string_view rest;
  if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  std::string_view host = authority;
  if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
      if (c < '0' || c > '9') return false;
  }
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.') return false;
  for (char c : host)
    if (!HostCharacter(c)) return false;
  if (end == std::string_view::npos) return true;
  for (char c : rest.substr(end))
    if (!PathCharacter(c)) return false;
  return true;
}

bool LinkOpener::Open(std::string_view url) {
  if (!IsOpenable(url)) {
    // The address is not echoed whole: a refused text may be anything.
    LogWarning("Links", "refused a page address that is not a plain http(s) address (" + std::to_string(url.size()) +
                            " characters)");
    return false;
  }
  Log("Links", "page to open: " + std::string(url));
  opened_.emplace_back(url);
  while (opened_.size() > kKept) opened_.pop_front();
  return true;
}

}  // namespace pel
