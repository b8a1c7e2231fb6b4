// The game-service sign-in as the menu sees it. No game service is reachable from this build, so the
// player is never signed in: a sign-in attempt (allowed only once both consent answers are stored)
// reports failure through OnLoginResponse.
#pragma once
#include "platform/engine/event.h"

namespace pel {

class SettingsStore;

struct GPGSManager {
  // Signed in to the game service.
  static inline bool isGPGSLogin = false;
  // Raised with each sign-in result.
  static inline Event<bool> OnLoginResponse;

  // Starts an interactive sign-in when "GDPRPopup" and "PersonalizeOfferAcceptSet" are both 1 in
  // `settings` (the engine's store when null); returns whether an attempt was made. The attempt fails
  // without a game service: isGPGSLogin stays false and OnLoginResponse(false) is raised.
  static bool Login(SettingsStore* settings = nullptr);
};

}  // namespace pel
