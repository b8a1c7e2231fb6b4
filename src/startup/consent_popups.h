// The main menu's start-up window that stands in until its own screen exists: the social-login offer
// "LoginToFacebookPopup", a title, a line and its buttons in the menu's look. (The consent windows are
// the consent folder's.)
#pragma once
#include "platform/engine/component.h"
#include "shell/windows/window_answers.h"

namespace pel {

// The social-login offer: its login button starts the social login and closes the offer; its close
// button closes it. Its close runs the start-up popup chain again (which listens to the window stack).
class LoginToFacebookPopup : public ComponentT<LoginToFacebookPopup> {
 public:
  void OnLoginButtonPressed();
  void OnCloseButtonPressed();
};

// Registers "LoginToFacebookPopup" while no builder has that name.
void RegisterConsentWindowTemplates();

}  // namespace pel
