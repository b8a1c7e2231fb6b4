// The system share sheet as the game reaches it. No share sheet exists on the desktop: a share is
// logged with its full message (the text followed by the app's store link) and handed to the installed
// sheet, if any, which the tests and a platform port set.
#pragma once
#include <functional>
#include <string>

#include "platform/base/log.h"
#include "state/profile/user_profile.h"

namespace pel {

struct NativeShareController {
  // The store link appended to every shared message.
  static std::string StoreLink() { return "https://play.google.com/store/apps/details?id=" + std::string(UserProfile::kAppIdentifier); }
  // The platform's share sheet (message, with the banner image unless it is a leaderboard share);
  // unset: nothing is shown.
  static inline std::function<void(const std::string& message, bool isLeaderboard)> ShareSheet;

  // Shares `Message` + a space + the store link.
  static void ShareWithImage(const std::string& Message, bool isLeaderboard) {
    const std::string message = Message + " " + StoreLink();
    Log("NativeShareController", "share: " + message);
    if (ShareSheet) ShareSheet(message, isLeaderboard);
  }
};

}  // namespace pel
