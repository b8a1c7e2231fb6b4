// The personalised-ads windows and the legal window (personalize_windows.h).
#include "consent/personalize_windows.h"

#include "consent/consent_parts.h"
#include "consent/consent_windows.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_templates.h"
#include "state/config/gdpr_controller.h"

namespace pel {

using namespace consent;

// ---- The page links ----

template <class Self>
void PageLinks<Self>::onPrivacyPolicyClicked() {
  // PageLinks is only a base of the window, so it is cast to the window's own class, which Gated
  // and OpenPage work on.
  auto& self = static_cast<Self&>(*this);
  // The address is read when the delay ends, not at the tap, so a link set in the meantime is the
  // one that opens.
  Gated(self, kLinkLock, kLinkDelay, "OpenURL", [&self] { OpenPage(self, ConsentLinks::privacyPolicy); });
}

template <class Self>
void PageLinks<Self>::onTermsPolicyClicked() {
  auto& self = static_cast<Self&>(*this);
  Gated(self, kLinkLock, kLinkDelay, "OpenTermsOfURL", [&self] { OpenPage(self, ConsentLinks::termsOfService); });
}

// The handlers are defined in this source file, so the compiler must be told which windows need
// them. A new window that uses PageLinks has to be added here, or the program will not link.
template class PageLinks<PersonalizeOfferOff>;
template class PageLinks<PersonalizeOfferOn>;
template class PageLinks<PersonalizeOfferTermsAndPolicy>;
template class PageLinks<PersonalizeLegal>;

namespace {

void Spawn(const char* window) {
  if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen(window, false, true);
}

// The toggles do not go through Gated, so their handlers play the tap sound themselves, and only
// once they know the press counts.
void TapSound() {
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
}

}  // namespace

// ---- Personalised ads on: the offer to switch them off ----

void PersonalizeOfferOff::OnOffButtonClick() {
  Gated(*this, kLock, kDelay, "OnOffClick", [this] { OnOffClick(); });
}
// Nothing is recorded here and this window stays open beneath: the choice is left to the
// confirmation.
void PersonalizeOfferOff::OnOffClick() { Spawn("PersonalizeOfferOffConfiration"); }
void PersonalizeOfferOff::OnCloseButonClick() {
  Gated(*this, kLock, kDelay, "onClick", [this] { CloseIfTop(gameObject()); });
}

// ---- Personalised ads off: the offer to switch them on ----

void PersonalizeOfferOn::OnCloseButton() {
  Gated(*this, kLock, kDelay, "OnClose", [this] { CloseIfTop(gameObject()); });
}
void PersonalizeOfferOn::OnPersonalizeOn() {
  Gated(*this, kLock, kDelay, "PersonalizeOn", [this] { PersonalizeOn(); });
}
void PersonalizeOfferOn::PersonalizeOn() {
  // The choice is recorded first, so that the cloud write and the ad update that follow work from
  // the new value. The hook is tested because calling an empty std::function throws.
  RecordChoice(Store(*this), true);
  if (ConsentHooks::updatePersonalizeData) ConsentHooks::updatePersonalizeData();
  CloseIfTop(gameObject());
  UpdateAdWrapper();
}

// ---- The consent window's terms and policy ----

namespace {

// The two toggles share a group (only one is on, a press on the one that is on does nothing): the one
// chosen is set on first, which turns the other off.
void ShowChoice(Toggle* on, Toggle* off, bool personalised) {
  Toggle* chosen = personalised ? on : off;
  Toggle* other = personalised ? off : on;
  // Both are set without notifying. Otherwise merely showing the stored choice would run the
  // handlers as if the player had pressed a toggle.
  if (chosen) chosen->SetIsOnWithoutNotify(true);
  if (other) other->SetIsOnWithoutNotify(false);
}

}  // namespace

// The toggles are set from the record at each showing, as the template always starts with "on"
// chosen.
void PersonalizeOfferTermsAndPolicy::OnEnable() {
  ShowChoice(PersonalizeOn.Get(), Personalizeoff.Get(), GDPRController::UserGDPR_Data().ads_personalized_status);
}

// In a fresh clone the handles still point at the template's toggles. Each handle to a child must
// be remapped here, or the window would read and change the template instead of itself.
void PersonalizeOfferTermsAndPolicy::RemapReferences(const CloneMap& map) {
  map.Remap(PersonalizeOn);
  map.Remap(Personalizeoff);
}

void PersonalizeOfferTermsAndPolicy::OnCloseButtonClick() {
  Gated(*this, kLock, kDelay, "OnClose", [this] { CloseIfTop(gameObject()); });
}

// The argument is ignored and the toggle and the record are read instead, because one press
// changes both toggles. Pressing "off" while ads are personalised also turns "on" off: this
// handler finds it off and returns, and only OnDeniedPersonalize acts.
void PersonalizeOfferTermsAndPolicy::OnPersonalizeAccept(bool) {
  Toggle* on = PersonalizeOn.Get();
  if (on == nullptr || !on->isOn() || GDPRController::UserGDPR_Data().ads_personalized_status) return;
  TapSound();
  RecordChoice(Store(*this), true);
  CloseIfTop(gameObject());
  UpdateAdWrapper();
}

// The record still says personalised while the confirmation is open, although the toggle already
// shows "off". Only the confirmation's Agree stores the change.
void PersonalizeOfferTermsAndPolicy::OnDeniedPersonalize(bool) {
  Toggle* off = Personalizeoff.Get();
  if (off == nullptr || !off->isOn() || !GDPRController::UserGDPR_Data().ads_personalized_status) return;
  TapSound();
  StackManager* stack = StackManager::Instance();
  GameObject* window = stack ? stack->SpawnUIScreen("PersonalizeOfferTemsPolicyConfirmation", false, true) : nullptr;
  // The confirmation needs this handle when it hides. Without it, it could neither put the toggles
  // back nor close this window.
  if (TermsAndPolicyConfirmation* confirm = window ? window->GetComponent<TermsAndPolicyConfirmation>() : nullptr)
    confirm->TermsAndPolicyObj = Handle<PersonalizeOfferTermsAndPolicy>(this);
}

// The value is fixed at true because the confirmation opens only while ads are personalised, and
// going back leaves the record as it was.
void PersonalizeOfferTermsAndPolicy::OnBackFromConfirmation() { ShowChoice(PersonalizeOn.Get(), Personalizeoff.Get(), true); }

void TermsAndPolicyConfirmation::OnAgree() { Gated(*this, kLock, kDelay, "Agree", [this] { Agree(); }); }
void TermsAndPolicyConfirmation::OnGoBack() {
  Gated(*this, kLock, kDelay, "GoBack", [this] { CloseIfTop(gameObject()); });
}

void TermsAndPolicyConfirmation::Agree() {
  RecordChoice(Store(*this), false);
  // Must be set before the close: OnDisable reads it to tell an agreement from going back.
  OnAgreeClick = true;
  CloseIfTop(gameObject());
  UpdateAdWrapper();
}

// The result is settled when the window hides, so leaving by any other way than Agree counts as
// going back and restores the toggles.
void TermsAndPolicyConfirmation::OnDisable() {
  PersonalizeOfferTermsAndPolicy* terms = TermsAndPolicyObj.Get();
  if (terms == nullptr) return;
  if (!OnAgreeClick) {
    terms->OnBackFromConfirmation();
    return;
  }
  // The terms window closes with it, once the stack has finished closing this one.
  Handle<GameObject> window = terms->gameObject();
  // The call is placed on the stack manager because this window is on its way out. The handle is
  // resolved only when the call runs, in case the terms window has gone by then.
  if (StackManager* stack = StackManager::Instance())
    stack->Invoke("CloseTermsBeneathConfirmation", 0.0, [window] { CloseIfTop(window.Get()); });
}

// ---- The legal window ----

void PersonalizeLegal::OnDataRequestButtonPress() {
  Gated(*this, kLock, kDelay, "DataRequest", [this] { DataRequest(); });
}
void PersonalizeLegal::OnCloseButtonClick() {
  Gated(*this, kLock, kDelay, "OnClose", [this] { CloseIfTop(gameObject()); });
}

void PersonalizeLegal::DataRequest() {
  // Whether a request is pending is told by the key's presence alone, not by its date. Without a
  // settings store it counts as none, and the request window opens.
  const SettingsStore* settings = Store(*this);
  const bool pending = settings && settings->HasKey("DataEraseEndDate");
  // This window is closed before the next one opens, while it is still the top one.
  CloseIfTop(gameObject());
  Spawn(pending ? "PersonalizeDataDeleteInfo" : "PersonalizeDataDeleteRequest");
}

// ---- Templates ----

void RegisterPersonalizeWindows() {
  WindowTemplates::Register("PersonalizeOfferOff", [](const std::string& n) {
    // The last number is the count of rows to leave room for: here two buttons and the links.
    Panel p = BuildPanel(n, "txt_personalizeSettingsTitle", {"txt_personalizeOnNow"}, 150, 3);
    auto* popup = p.root->AddComponent<PersonalizeOfferOff>();
    AddRow(p, popup, {"btnOff", "txt_personalizeSwitchOff", popup::kStop, &PersonalizeOfferOff::OnOffButtonClick});
    AddRow(p, popup, {"btnClose", "txt_close", popup::kGo, &PersonalizeOfferOff::OnCloseButonClick});
    AddLinks(p, popup);
    return std::move(p.root);
  });
  WindowTemplates::Register("PersonalizeOfferOn", [](const std::string& n) {
    Panel p = BuildPanel(n, "txt_personalizeSettingsTitle", {"txt_personalizeOffNow"}, 150, 3);
    auto* popup = p.root->AddComponent<PersonalizeOfferOn>();
    AddRow(p, popup, {"btnOn", "txt_personalizeSwitchOn", popup::kGo, &PersonalizeOfferOn::OnPersonalizeOn});
    AddRow(p, popup, {"btnClose", "txt_close", popup::kStop, &PersonalizeOfferOn::OnCloseButton});
    AddLinks(p, popup);
    return std::move(p.root);
  });
  WindowTemplates::Register("PersonalizeOfferTermsAndPolicy", [](const std::string& n) {
    // Four rows: the two toggles, the links and the close button.
    Panel p = BuildPanel(n, "txt_termsTitle", {"txt_termsLine"}, 150, 4);
    auto* popup = p.root->AddComponent<PersonalizeOfferTermsAndPolicy>();
    Toggle* on = AddLabelledToggle(p, "tglPersonalizeOn", "txt_termsPersonalizeOn");
    Toggle* off = AddLabelledToggle(p, "tglPersonalizeOff", "txt_termsPersonalizeOff");
    on->onValueChanged.BindTemplate(popup, &PersonalizeOfferTermsAndPolicy::OnPersonalizeAccept);
    off->onValueChanged.BindTemplate(popup, &PersonalizeOfferTermsAndPolicy::OnDeniedPersonalize);
    // One toggle is on before the group is formed, so the group starts with exactly one chosen. No
    // handler runs, although both are bound by now.
    on->SetIsOnWithoutNotify(true);
    ToggleGroup* group = p.content->AddComponent<ToggleGroup>();
    on->SetGroup(group);
    off->SetGroup(group);
    // These handles point into the template; RemapReferences turns them to the clone's own
    // toggles.
    popup->PersonalizeOn = on;
    popup->Personalizeoff = off;
    AddLinks(p, popup);
    AddRow(p, popup, {"btnClose", "txt_close", popup::kStop, &PersonalizeOfferTermsAndPolicy::OnCloseButtonClick});
    return std::move(p.root);
  });
  // The name must stay exactly as OnDeniedPersonalize spells it, since the window is found by that
  // text.
  WindowTemplates::Register("PersonalizeOfferTemsPolicyConfirmation", [](const std::string& n) {
    Panel p = BuildPanel(n, "txt_personalizeOffTitle", {"txt_personalizeOffLine"}, 180, 2);
    auto* popup = p.root->AddComponent<TermsAndPolicyConfirmation>();
    AddRow(p, popup, {"btnAgree", "txt_personalizeOffAgree", popup::kStop, &TermsAndPolicyConfirmation::OnAgree});
    AddRow(p, popup, {"btnGoBack", "txt_personalizeOffGoBack", popup::kGo, &TermsAndPolicyConfirmation::OnGoBack});
    return std::move(p.root);
  });
  // The registered name differs from the class name PersonalizeLegal; code that opens the window
  // has to use the registered one.
  WindowTemplates::Register("PersonalizeOfferLegal", [](const std::string& n) {
    Panel p = BuildPanel(n, "txt_settingsLegal", {"txt_legalLine"}, 150, 3);
    auto* popup = p.root->AddComponent<PersonalizeLegal>();
    AddRow(p, popup, {"btnDataRequest", "txt_legalDataRequest", popup::kStop, &PersonalizeLegal::OnDataRequestButtonPress});
    AddRow(p, popup, {"btnClose", "txt_close", popup::kGo, &PersonalizeLegal::OnCloseButtonClick});
    AddLinks(p, popup);
    return std::move(p.root);
  });
}

}  // namespace pel
