// The program's link opener. The game opens pages by address only from its own settings and remote
// values (the privacy policy, the terms of service, the store pages); the opener still checks every
// address before it does anything with it: an http or https address with a host name (letters, digits,
// "." and "-", an optional port), no user part, and only the characters an address may carry (no white
// space, quotes, back-slashes or control characters), at most 2,048 of them. An accepted address is
// logged and kept (the last 16, for the window that shows it and for tests); a refused one is logged and
// answers false. No address is ever handed to the operating system, a browser or a shell here, so no
// text can make the program run anything.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace pel {

class LinkOpener {
 public:
  static constexpr std::size_t kMaxLength = 2048;
  static constexpr std::size_t kKept = 16;
  static bool IsOpenable(std::string_view url);
  // Checks, logs and keeps `url`; false when refused.
  static bool Open(std::string_view url);
  // The addresses opened, oldest first.
  static const std::deque<std::string>& Opened() { return opened_; }
  static void ResetForTests() { opened_.clear(); }

 private:
  static inline std::deque<std::string> opened_;
};

}  // namespace pel
