// The consent windows of a first launch (consent_windows.h).
#include "consent/consent_windows.h"

#include "consent/consent_parts.h"
#include "consent/erasure_windows.h"
#include "consent/personalize_windows.h"

#include <string>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/services/rewarded_video.h"
#include "platform/storage/settings_store.h"
#include "kit/popups/popup_parts.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/config/gdpr_controller.h"
#include "state/config/sdk_initializer.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"
#include "state/session/session_manager.h"

namespace pel {

using namespace consent;

namespace {

// The region from the currency, stored; an unknown currency is treated as the consent region, so the
// player is asked rather than assumed to agree.
void DecideRegion(SettingsStore* settings) {
  // A hook that is not installed counts the same as an unknown currency.
  const std::optional<std::string> currency = ConsentHooks::regionCurrency ? ConsentHooks::regionCurrency() : std::nullopt;
  if (currency) {
    GDPRController::checkCountry(*currency, settings);
    return;
  }
  Log("Consent", "the player's region is not known: the personalised-ads question is asked");
  // The unknown case sets the record, the static flag and the stored setting together, so they
  // agree. Accept reads GDPR_user from the record right after this.
  GDPRController::UserGDPR_Data().GDPR_user = true;
  GDPRController::isEuropeCountry = true;
  if (settings) settings->SetInt(keys::GDPR_user, 1);
}

}  // namespace

// ---- The consent window ----

void NewGdprPopup::OnEnable() { InputController::EnableInput(false); }

void NewGdprPopup::OnAcceptButton() { Gated(*this, kAcceptLock, kAcceptDelay, "Accept", [this] { Accept(); }); }

void NewGdprPopup::OnTermsAndPolicy() {
  Gated(*this, kTermsLock, kTermsDelay, "TermsAndPolicy", [this] { TermsAndPolicy(); });
}

void NewGdprPopup::TermsAndPolicy() {
  if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("PersonalizeOfferTermsAndPolicy", false, true);
}

// Records the consent, then takes one of two ways. A player in the consent region who has not
// chosen yet gets the personalised-ads question, and the services wait for its answer. Otherwise
// the launch goes on from here: services, loading screen, help tips. A player who has already
// chosen keeps that choice and is not asked, whatever the region.
void NewGdprPopup::Accept() {
  SettingsStore* settings = Store(*this);
  GDPR_Data& d = GDPRController::UserGDPR_Data();
  if (settings) settings->SetInt(keys::GDPRPopup, 1);
  d.ConsentReceived = true;
  if (UserProfile* profile = UserProfile::Instance()) profile->IsGdprDone = true;
  // Must come before `ask` is worked out, because it can change GDPR_user.
  DecideRegion(settings);
  const std::string now = Now();
  const bool ask = d.GDPR_user && !d.ads_personalized_modified;
  // The record first, so that the services starting below read the stored choice.
  d.ConsentTimeStamp = now;
  d.PrivacyPolicyVersion = std::string(GDPRController::kPrivacyPolicyVersion);
  // Personalised ads are switched on by default only for a player who is not asked and has never
  // chosen; an earlier refusal is not overwritten.
  if (!ask && !d.ads_personalized_modified) {
    d.ads_personalized_status = true;
    d.ads_personalized_timeStamp = now;
  }
  GDPRController::SetGDPR_Data(settings);
  UpdateAdWrapper();
  if (!ask) {
    // 1 marks the question as settled; the other path stores 0 while it is still open.
    if (settings) settings->SetInt(keys::PersonalizeOfferAcceptSet, 1);
    StartServices();
    if (UserProfile* profile = UserProfile::Instance()) profile->OnGameplayLoadingScreen(true);
    HelpTipsAfter(kHelpTipsDelay);
    CloseIfTop(gameObject());
    InputController::DisableInputForDelay(0.7f);
    return;
  }
  // Closes before the question opens: once the question was on top, CloseIfTop would no longer
  // match and this window would stay beneath it.
  CloseIfTop(gameObject());
  if (settings) settings->SetInt(keys::PersonalizeOfferAcceptSet, 0);
  if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("PersonalizeOfferAccept", false, true);
}

// ---- The personalised-ads question ----

void PersonalizeOfferAccept::Awake() {
  // The first live instance is kept; a second one does not replace it.
  if (instance_.Get() == nullptr) instance_ = Handle<PersonalizeOfferAccept>(this);
}

void PersonalizeOfferAccept::Start() { IfUserInput = false; }

void PersonalizeOfferAccept::OnDisable() {
  // Hidden only once answered (the back key is refused before): a game that ends with the question
  // open asks it again at the next start.
  if (!IfUserInput) return;
  // Finishes the launch steps that NewGdprPopup::Accept left out when it opened the question. It
  // runs for either answer, as both end with this window being hidden.
  if (SettingsStore* settings = Store(*this)) settings->SetInt(keys::PersonalizeOfferAcceptSet, 1);
  StartServices();
  if (UserProfile* profile = UserProfile::Instance()) profile->OnGameplayLoadingScreen(true);
  HelpTipsAfter(kHelpTipsDelay);
  InputController::DisableInputForDelay(0.7f);
}

void PersonalizeOfferAccept::OnAccept() { Gated(*this, kLock, kDelay, "Accept", [this] { Accept(); }); }
void PersonalizeOfferAccept::OnThanks() { Gated(*this, kLock, kDelay, "Thanks", [this] { Thanks(); }); }

void PersonalizeOfferAccept::Accept() {
  // Set before the window closes, because OnDisable does nothing while it is false.
  IfUserInput = true;
  // Stored at once, as a decline is: the answer survives a restart.
  RecordChoice(Store(*this), true);
  UpdateAdWrapper();
  CloseIfTop(gameObject());
}

void PersonalizeOfferAccept::Thanks() {
  // Nothing is recorded yet: the decline counts only after Agree in the confirmation. The flag is
  // set so that OnDisable goes on with the launch when the confirmation closes this window too;
  // going back clears it again.
  IfUserInput = true;
  if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("PersonalizeOfferOffConfiration", false, true);
}

// ---- The decline confirmation ----

void PersonalizeOfferOffConfirmation::OnAgree() { Gated(*this, kLock, kDelay, "Agree", [this] { Agree(); }); }
void PersonalizeOfferOffConfirmation::OnGoBack() {
  // Leaves IsGoback untouched, so OnDisable treats the close as a return to the question.
  Gated(*this, kLock, kDelay, "GoBack", [this] { CloseIfTop(gameObject()); });
}

void PersonalizeOfferOffConfirmation::Agree() {
  // Cleared before closing, since OnDisable reads it to tell an agreed decline from a step back.
  IsGoback = false;
  // The choice is stored before the hook and the ad wrapper run, so both find the new status.
  RecordChoice(Store(*this), false);
  if (ConsentHooks::updatePersonalizeData) ConsentHooks::updatePersonalizeData();
  CloseIfTop(gameObject());
  UpdateAdWrapper();
}

void PersonalizeOfferOffConfirmation::OnDisable() {
  if (!IsGoback) {
    // The window beneath (the question, or the settings screen's switch) closes with it, once the stack
    // has finished closing this one.
    if (StackManager* stack = StackManager::Instance())
      stack->Invoke("CloseBeneathConfirmation", 0.0, [] {
        // Runs later on the stack's own timer, so the stack and its top window are looked up
        // afresh. An empty stack is left alone, and "MainMenu" is not closed when it is what lies
        // beneath.
        StackManager* st = StackManager::Instance();
        if (st && st->PeekScreen() != nullptr && st->PeekScreenName() != "MainMenu") st->OnBackButtonPressed(true);
      });
    return;
  }
  // Takes back the mark set by Thanks, so the question counts as unanswered again. When the
  // confirmation was opened without the question, there is no instance to reset.
  if (PersonalizeOfferAccept* question = PersonalizeOfferAccept::Instance()) question->IfUserInput = false;
}

// ---- Templates ----

void RegisterConsentWindows() {
  // Rows fill downwards in the order of the AddRow calls: with one line of 180 and two rows the
  // panel is 530 high, the accept button is at -65 and the terms button at -165.
  WindowTemplates::Register("GDPRPopup", [](const std::string& n) {
    Panel p = BuildPanel(n, "txt_consentTitle", {"txt_consentLine"}, 180, 2);
    auto* popup = p.root->AddComponent<NewGdprPopup>();
    AddRow(p, popup, {"btnAccept", "txt_consentAccept", popup::kGo, &NewGdprPopup::OnAcceptButton});
    AddRow(p, popup, {"btnTermsAndPolicy", "txt_termsTitle", popup::kPanel, &NewGdprPopup::OnTermsAndPolicy});
    // The move is needed: root is a member of a local and a unique_ptr, so it would not be moved
    // out by itself. The popup pointer held by the buttons stays valid, as the object does not
    // change place.
    return std::move(p.root);
  });
  WindowTemplates::Register("PersonalizeOfferAccept", [](const std::string& n) {
    Panel p = BuildPanel(
        n, "txt_personalizeTitle", {"txtRewardsAdsDesc_1", "txtRewardsAdsDesc_2", "txtRewardsAdsDesc_3", "txtRewardsAdsDesc_4"}, 66, 2);
    auto* popup = p.root->AddComponent<PersonalizeOfferAccept>();
    AddRow(p, popup, {"btnAccept", "txt_personalizeAccept", popup::kGo, &PersonalizeOfferAccept::OnAccept});
    AddRow(p, popup, {"btnThanks", "txt_personalizeThanks", popup::kStop, &PersonalizeOfferAccept::OnThanks});
    return std::move(p.root);
  });
  // The spelling is the window's key and must stay the same as in PersonalizeOfferAccept::Thanks,
  // which opens it by this name.
  WindowTemplates::Register("PersonalizeOfferOffConfiration", [](const std::string& n) {
    Panel p = BuildPanel(n, "txt_personalizeOffTitle", {"txt_personalizeOffLine"}, 180, 2);
    auto* popup = p.root->AddComponent<PersonalizeOfferOffConfirmation>();
    AddRow(p, popup, {"btnAgree", "txt_personalizeOffAgree", popup::kStop, &PersonalizeOfferOffConfirmation::OnAgree});
    AddRow(p, popup, {"btnGoBack", "txt_personalizeOffGoBack", popup::kGo, &PersonalizeOfferOffConfirmation::OnGoBack});
    return std::move(p.root);
  });
  // The folder's other windows are registered from here too, so one call covers them all.
  RegisterPersonalizeWindows();
  RegisterErasureWindows();
}

}  // namespace pel
