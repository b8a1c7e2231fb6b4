// The social-network account as the rest of the game sees it. No social network is reachable from this
// build: unless an answer is installed (LoginAnswer), nobody is logged in and a login attempt reports
// failure through OnLoginResponse. The account
// id starts as "1" (no account); a cloud-to-device sync of the player's row may set it.
#pragma once
#include <functional>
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

  // The social network's answer to a login, for a port that has one and for tests; unset: none is
  // reachable.
  static inline std::function<bool()> LoginAnswer;

  static bool IsUserLoggedIn() { return loggedIn_; }
  // Starts the login; without a social network it fails at once and says so.
  static void Login() {
    loggedIn_ = LoginAnswer ? LoginAnswer() : false;
    OnLoginResponse.Raise(loggedIn_);
  }
  // Starts the social network's client (nothing to start without one).
  static void InitFacebook() { initialised_ = true; }
  static bool IsInitialised() { return initialised_; }
  // Signs the account out and says so through OnLoginResponse.
  static void Logout() {
    loggedIn_ = false;
    OnLoginResponse.Raise(false);
  }
  static void ResetForTests() {
    initialised_ = false;
    LoginAnswer = nullptr;
    loggedIn_ = false;
  }

 private:
  static inline bool loggedIn_ = false;
  static inline bool initialised_ = false;
};

}  // namespace pel
