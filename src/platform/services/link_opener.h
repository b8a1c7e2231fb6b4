// The program's link opener. The game opens pages by address only from its own settings and remote
// values (the privacy policy, the terms of service, the store pages); the opener still checks every
// address before it does anything with it: an http or https address with a host name (letters, digits,
// "." and "-", an optional port), no user part, and only the characters an address may carry (no white
// space, quotes, back-slashes or control characters), at most 2,048 of them. An accepted address is
// logged and kept (the last 16, for the window that shows it and for tests), then handed to the system
// opener when one is installed (a windowed run installs the desktop's browser opener; headless and
// scripted runs install none, so they only log); a refused one is logged and answers false. The desktop
// opener passes the address as one argument to the desktop's "xdg-open", never through a shell, so no
// text can make the program run anything.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace pel {

class LinkOpener {
 public:
  static constexpr std::size_t kMaxLength = 2048;
  static constexpr std::size_t kKept = 16;
  static bool IsOpenable(std::string_view url);
  // Checks, logs and keeps `url`, then hands it to the system opener; false when refused or when the
  // installed opener could not start.
  static bool Open(std::string_view url);
  // The addresses opened, oldest first.
  static const std::deque<std::string>& Opened() { return opened_; }
  static void ResetForTests() {
    opened_.clear();
    systemOpener_ = nullptr;
  }

  // What shows an accepted page to the player; answers false when it could not be started.
  using SystemOpener = std::function<bool(const std::string& url)>;
  static void SetSystemOpener(SystemOpener opener) { systemOpener_ = std::move(opener); }

  // The desktop's opener: starts `program` (by default "xdg-open", found on PATH) with the address as its
  // one argument, its input and output on /dev/null, and does not wait for it (a helper thread reaps it).
  static bool OpenWithDesktop(const std::string& url, const std::string& program = "xdg-open");

 private:
  static inline std::deque<std::string> opened_;
  static inline SystemOpener systemOpener_;
};

}  // namespace pel
