// The personalised-ads windows reached from the settings screen and the consent window, and the legal
// window:
// - "PersonalizeOfferOff" (`PersonalizeOfferOff`, while personalised ads are on): its switch-off button
//   opens the decline confirmation "PersonalizeOfferOffConfiration", whose agree closes both;
// - "PersonalizeOfferOn" (`PersonalizeOfferOn`, while they are off): switching on stores the choice,
//   writes it to the cloud row and closes only its own window;
// - "PersonalizeOfferTermsAndPolicy" (`PersonalizeOfferTermsAndPolicy`, the consent window's terms link):
//   two toggles that act at once, without the input gate; switching on while off stores the choice and
//   closes; switching off while on asks "PersonalizeOfferTemsPolicyConfirmation"
//   (`TermsAndPolicyConfirmation`), whose agree stores the non-personalised choice and closes both, and
//   whose go-back returns the toggles to on. The terms path writes nothing to the cloud (during consent
//   the cloud client has not started);
// - "PersonalizeOfferLegal" (`PersonalizeLegal`): the data request closes it and opens the erasure
//   request, or the pending request's information when one is stored.
// Each of the four carries the privacy-policy and terms links (0.3 s lock, 0.3 s delay), opened through
// the program's opener and shown on the window's address line.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/widgets/toggle.h"

namespace pel {

// The two page links of a window.
template <class Self>
class PageLinks {
 public:
  static constexpr float kLinkLock = 0.3f;
  static constexpr double kLinkDelay = 0.3;
  void onPrivacyPolicyClicked();
  void onTermsPolicyClicked();
};

class PersonalizeOfferOff : public ComponentT<PersonalizeOfferOff>, public PageLinks<PersonalizeOfferOff> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr double kDelay = 0.3;
  void OnOffButtonClick();
  void OnCloseButonClick();
  void OnOffClick();
};

class PersonalizeOfferOn : public ComponentT<PersonalizeOfferOn>, public PageLinks<PersonalizeOfferOn> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr double kDelay = 0.3;
  void OnCloseButton();
  void OnPersonalizeOn();
  void PersonalizeOn();
};

class PersonalizeOfferTermsAndPolicy : public ComponentT<PersonalizeOfferTermsAndPolicy>,
                                       public PageLinks<PersonalizeOfferTermsAndPolicy> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr double kDelay = 0.3;
  void OnEnable() override;  // the toggles show the stored choice
  void RemapReferences(const CloneMap& map) override;
  void OnCloseButtonClick();
  void OnPersonalizeAccept(bool on);
  void OnDeniedPersonalize(bool on);
  // The confirmation went back: on again, off cleared.
  void OnBackFromConfirmation();
  Handle<Toggle> PersonalizeOn, Personalizeoff;
};

class TermsAndPolicyConfirmation : public ComponentT<TermsAndPolicyConfirmation> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr double kDelay = 0.3;
  void OnDisable() override;
  void OnAgree();
  void OnGoBack();
  void Agree();
  // The terms window that opened it (set by the opener after the window is made).
  Handle<PersonalizeOfferTermsAndPolicy> TermsAndPolicyObj;
  bool OnAgreeClick = false;
};

class PersonalizeLegal : public ComponentT<PersonalizeLegal>, public PageLinks<PersonalizeLegal> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr double kDelay = 0.3;
  void OnDataRequestButtonPress();
  void OnCloseButtonClick();
  void DataRequest();
};

// Registers the five windows.
void RegisterPersonalizeWindows();

}  // namespace pel
