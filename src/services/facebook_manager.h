// The social-network account as the rest of the game sees it. No social network is reachable from this
// build: nobody is ever logged in, and a login attempt reports failure through OnLoginResponse. The account
// id starts as "1" (no account); a cloud-to-device sync of the player's row may set it.
#pragma once
#include <string>

#include "platform/engine/event.h"

namespace pel {

struct FacebookManager {
  // The id of the social account; "1" means none.
  static inline std::string meId = "1";
  // The id meId held before the last login's profile answer replaced it ("1" at start).
  static inline std::string previousFacebookId = "1";
  // Raised with the login state after a login, a profile fetch or a logout.
  static inline Event<bool> OnLoginResponse;

  static bool IsUserLoggedIn() { return false; }
  // Starts the login; without a social network it fails at once and says so.
  static void Login() { OnLoginResponse.Raise(false); }
};

}  // namespace pel
