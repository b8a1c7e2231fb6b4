// The main menu's start-up windows that stand in until their own screens exist: the consent window
// "GDPRPopup", the personalised-ads question "PersonalizeOfferAccept" and the social-login offer
// "LoginToFacebookPopup". Each is a title, a line and its buttons in the menu's look.
#pragma once
#include "platform/engine/component.h"
#include "shell/windows/window_answers.h"

namespace pel {

// The consent window. Accept stores "GDPRPopup" 1, asks the service starter to start (it starts only
// once the personalised-ads answer is settled too, so on a first launch at the next start), closes the
// window, locks input for 0.7 s and, 0.7 s later, has the main menu start the first level. The back key
// is ignored while it is on top (the input gate's rule for this window).
class GDPRPopup : public ComponentT<GDPRPopup> {
 public:
  static constexpr double kHelpTipsDelay = 0.7;
  void OnEnable() override;  // input is made available when it shows
  void OnAcceptButtonPressed();
};

// The personalised-ads question. Whenever it is hidden it settles the answer ("PersonalizeOfferAcceptSet"
// 1), asks the service starter to start, shows the loading overlay, locks input for 0.7 s and, 0.2 s
// later, has the main menu start the first level. Its button and the back key close it.
class PersonalizeOfferAccept : public ComponentT<PersonalizeOfferAccept, OnBackButtonPressedAnswer> {
 public:
  static constexpr double kHelpTipsDelay = 0.2;
  void OnDisable() override;
  bool OnBackButtonPressed() override { return true; }
  void OnThanksButtonPressed();
};

// The social-login offer: its login button starts the social login and closes the offer; its close
// button closes it. When it hides, the main menu's start-up chain runs again.
class LoginToFacebookPopup : public ComponentT<LoginToFacebookPopup> {
 public:
  void OnDisable() override;
  void OnLoginButtonPressed();
  void OnCloseButtonPressed();
};

// Registers "GDPRPopup", "PersonalizeOfferAccept" and "LoginToFacebookPopup", each only while no
// builder has that name.
void RegisterConsentWindowTemplates();

}  // namespace pel
