// The consent windows of a first launch: the consent window "GDPRPopup" (`NewGdprPopup`), the
// personalised-ads question "PersonalizeOfferAccept" and its decline confirmation
// "PersonalizeOfferOffConfiration". Every button follows the common pattern: nothing while the input gate
// is closed, else the gate locked for the handler's time, the tap sound and the action after its delay.
//
// Accept on the consent window stores "GDPRPopup" 1 and the consent record (received, time, policy
// version). Outside the consent region (or with a choice made before) it settles the question at once
// ("PersonalizeOfferAcceptSet" 1, personalised ads unless changed before), starts the services, shows the
// loading overlay and has the main menu start level 1 0.2 s later; in the region it opens the question
// ("PersonalizeOfferAcceptSet" 0). The question refuses the back key until answered; whenever it hides it
// settles the answer, starts the services and starts level 1. Both answers store the record (accepting as
// well as declining), so a restart keeps what the player chose.
//
// The consent window's terms link opens "PersonalizeOfferTermsAndPolicy" (personalize_windows.h).
//
// What lies outside this folder is reached through ConsentHooks, filled by the program's wiring: the main
// menu's first level, the region's currency and the cloud write of a changed choice.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "shell/windows/window_answers.h"

namespace pel {

struct ConsentHooks {
  // Has the main menu start Classic level 1 after `seconds` (its own delayed call, so it comes once the
  // window that asked is gone).
  static inline std::function<void(double seconds)> displayHelpTipsAfter;
  // The currency the region test reads (the locale country's, or the program's setting); none: unknown,
  // and an unknown region is asked the question.
  static inline std::function<std::optional<std::string>()> regionCurrency;
  // Writes the personalised-ads choice to the player's cloud row (none: the next full upload carries it).
  static inline std::function<void()> updatePersonalizeData;
};

// The addresses of the privacy policy and the terms of service (the game's own settings; the program's
// opener checks them before anything opens them).
struct ConsentLinks {
  static inline std::string privacyPolicy = "https://pelmora.example/privacy-policy";
  static inline std::string termsOfService = "https://pelmora.example/terms-of-service";
};

class NewGdprPopup : public ComponentT<NewGdprPopup> {
 public:
  static constexpr float kAcceptLock = 1.0f;
  static constexpr double kAcceptDelay = 1.0;
  static constexpr double kHelpTipsDelay = 0.2;
  static constexpr float kTermsLock = 0.5f;
  static constexpr double kTermsDelay = 0.2;
  void OnEnable() override;  // input is made available when it shows
  void OnAcceptButton();
  void Accept();
  void OnTermsAndPolicy();
  void TermsAndPolicy();
};

class PersonalizeOfferAccept : public ComponentT<PersonalizeOfferAccept, OnBackButtonPressedAnswer> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr double kDelay = 0.3;
  static constexpr double kHelpTipsDelay = 0.2;
  static PersonalizeOfferAccept* Instance() { return instance_.Get(); }
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  bool OnBackButtonPressed() override { return IfUserInput; }
  void OnAccept();
  void OnThanks();
  void Accept();
  void Thanks();
  bool IfUserInput = false;

 private:
  static inline Handle<PersonalizeOfferAccept> instance_;
};

class PersonalizeOfferOffConfirmation : public ComponentT<PersonalizeOfferOffConfirmation> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr double kDelay = 0.3;
  void OnDisable() override;
  void OnAgree();
  void OnGoBack();
  void Agree();
  bool IsGoback = true;
};

// Registers the consent folder's windows: these three, the personalised-ads and legal windows.
void RegisterConsentWindows();

}  // namespace pel
