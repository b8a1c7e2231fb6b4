// The consent windows of a first launch (consent_windows.h).
#include "consent/consent_windows.h"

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
namespace {

constexpr const char* kTag = "Consent";

SettingsStore* Store(const Component& c) { return c.engine() ? c.engine()->settingsStore() : nullptr; }

std::string Now() {
  const DeviceMoment now = DeviceClock::Now();
  return GDPRController::GetCurrentTime(UnixSecondsFromCivil(now.local) - now.utcOffsetSeconds);
}

void StartServices() {
  if (SDKInitializer* starter = SDKInitializer::instance.Get()) starter->InitializeSDKs();
}

void HelpTipsAfter(double seconds) {
  if (ConsentHooks::displayHelpTipsAfter) ConsentHooks::displayHelpTipsAfter(seconds);
}

// Closes the top window through the stack when `window` is still on top.
void CloseIfTop(GameObject* window) {
  StackManager* stack = StackManager::Instance();
  if (stack && stack->PeekScreen() == window) stack->OnBackButtonPressed(true);
}

// The common pattern: the gate's test, its lock and the tap sound; then `action` after `delay`.
void Gated(Component& owner, float lock, double delay, const char* name, std::function<void()> action) {
  if (!AcceptPopupTap(lock)) return;
  owner.Invoke(name, delay, std::move(action));
}

// The region from the currency, stored; an unknown currency is treated as the consent region, so the
// player is asked rather than assumed to agree.
void DecideRegion(SettingsStore* settings) {
  const std::optional<std::string> currency = ConsentHooks::regionCurrency ? ConsentHooks::regionCurrency() : std::nullopt;
  if (currency) {
    GDPRController::checkCountry(*currency, settings);
    return;
  }
  Log(kTag, "the player's region is not known: the personalised-ads question is asked");
  GDPRController::UserGDPR_Data().GDPR_user = true;
  GDPRController::isEuropeCountry = true;
  if (settings) settings->SetInt(keys::GDPR_user, 1);
}

void UpdateAdWrapper() { GoogleAdMobController::SetPersonalizeStatus(GDPRController::UserGDPR_Data().ads_personalized_status); }

// A changed choice, stored and written to the cloud row.
void RecordChoice(SettingsStore* settings, bool personalised) {
  GDPR_Data& d = GDPRController::UserGDPR_Data();
  d.ads_personalized_status = personalised;
  d.ads_personalized_modified = true;
  d.ads_personalized_timeStamp = Now();
  GDPRController::SetGDPR_Data(settings);
}

}  // namespace

// ---- The consent window ----

void NewGdprPopup::OnEnable() { InputController::EnableInput(false); }

void NewGdprPopup::OnAcceptButton() { Gated(*this, kAcceptLock, kAcceptDelay, "Accept", [this] { Accept(); }); }

void NewGdprPopup::Accept() {
  SettingsStore* settings = Store(*this);
  GDPR_Data& d = GDPRController::UserGDPR_Data();
  if (settings) settings->SetInt(keys::GDPRPopup, 1);
  d.ConsentReceived = true;
  if (UserProfile* profile = UserProfile::Instance()) profile->IsGdprDone = true;
  DecideRegion(settings);
  const std::string now = Now();
  const bool ask = d.GDPR_user && !d.ads_personalized_modified;
  // The record first, so that the services starting below read the stored choice.
  d.ConsentTimeStamp = now;
  d.PrivacyPolicyVersion = std::string(GDPRController::kPrivacyPolicyVersion);
  if (!ask && !d.ads_personalized_modified) {
    d.ads_personalized_status = true;
    d.ads_personalized_timeStamp = now;
  }
  GDPRController::SetGDPR_Data(settings);
  UpdateAdWrapper();
  if (!ask) {
    if (settings) settings->SetInt(keys::PersonalizeOfferAcceptSet, 1);
    StartServices();
    if (UserProfile* profile = UserProfile::Instance()) profile->OnGameplayLoadingScreen(true);
    HelpTipsAfter(kHelpTipsDelay);
    CloseIfTop(gameObject());
    InputController::DisableInputForDelay(0.7f);
    return;
  }
  CloseIfTop(gameObject());
  if (settings) settings->SetInt(keys::PersonalizeOfferAcceptSet, 0);
  if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("PersonalizeOfferAccept", false, true);
}

// ---- The personalised-ads question ----

void PersonalizeOfferAccept::Awake() {
  if (instance_.Get() == nullptr) instance_ = Handle<PersonalizeOfferAccept>(this);
}

void PersonalizeOfferAccept::Start() { IfUserInput = false; }

void PersonalizeOfferAccept::OnDisable() {
  // Hidden only once answered (the back key is refused before): a game that ends with the question
  // open asks it again at the next start.
  if (!IfUserInput) return;
  if (SettingsStore* settings = Store(*this)) settings->SetInt(keys::PersonalizeOfferAcceptSet, 1);
  StartServices();
  if (UserProfile* profile = UserProfile::Instance()) profile->OnGameplayLoadingScreen(true);
  HelpTipsAfter(kHelpTipsDelay);
  InputController::DisableInputForDelay(0.7f);
}

void PersonalizeOfferAccept::OnAccept() { Gated(*this, kLock, kDelay, "Accept", [this] { Accept(); }); }
void PersonalizeOfferAccept::OnThanks() { Gated(*this, kLock, kDelay, "Thanks", [this] { Thanks(); }); }

void PersonalizeOfferAccept::Accept() {
  IfUserInput = true;
  // Stored at once, as a decline is: the answer survives a restart.
  RecordChoice(Store(*this), true);
  UpdateAdWrapper();
  CloseIfTop(gameObject());
}

void PersonalizeOfferAccept::Thanks() {
  IfUserInput = true;
  if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("PersonalizeOfferOffConfiration", false, true);
}

// ---- The decline confirmation ----

void PersonalizeOfferOffConfirmation::OnAgree() { Gated(*this, kLock, kDelay, "Agree", [this] { Agree(); }); }
void PersonalizeOfferOffConfirmation::OnGoBack() {
  Gated(*this, kLock, kDelay, "GoBack", [this] { CloseIfTop(gameObject()); });
}

void PersonalizeOfferOffConfirmation::Agree() {
  IsGoback = false;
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
        StackManager* st = StackManager::Instance();
        if (st && st->PeekScreen() != nullptr && st->PeekScreenName() != "MainMenu") st->OnBackButtonPressed(true);
      });
    return;
  }
  if (PersonalizeOfferAccept* question = PersonalizeOfferAccept::Instance()) question->IfUserInput = false;
}

// ---- Templates ----

namespace {

template <class Popup>
struct ButtonRow {
  const char* name;
  const char* label;
  Color color;
  void (Popup::*handler)();
};

// A panel with a title, its lines (one under the other, each wrapped) and a column of buttons (the
// object paths the scripted runs use: "<window>/SafeArea/MainContent/<button>").
template <class Popup>
std::unique_ptr<GameObject> BuildWindow(const std::string& name, const char* title,
                                        std::initializer_list<const char*> lines, float lineHeight,
                                        std::initializer_list<ButtonRow<Popup>> buttons) {
  auto root = MakeWindowTemplate(name);
  Popup* popup = root->AddComponent<Popup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  const float text = lineHeight * static_cast<float>(lines.size());
  const float height = 150 + text + 100.0f * static_cast<float>(buttons.size());
  GameObject* content = AddMainContent(safe, {520, height}, popup::kPanel);
  AddTextById(content, "txt_title", title, {480, 70}, {0, height / 2 - 60}, 42, popup::kGold);
  float y = height / 2 - 110 - lineHeight / 2;
  int n = 0;
  for (const char* id : lines) {
    const std::string child = n++ == 0 ? "txt_message" : "txt_message" + std::to_string(n);
    AddTextById(content, child, id, {460, lineHeight}, {0, y}, 24)->wrap = true;
    y -= lineHeight;
  }
  y = height / 2 - 150 - text;
  for (const ButtonRow<Popup>& b : buttons) {
    AddButton(content, b.name, b.label, {300, 80}, {0, y}, b.color)->BindTemplate(popup, b.handler);
    y -= 100;
  }
  return root;
}

}  // namespace

void RegisterConsentWindows() {
  WindowTemplates::Register("GDPRPopup", [](const std::string& n) {
    return BuildWindow<NewGdprPopup>(n, "txt_consentTitle", {"txt_consentLine"}, 180,
                                     {{"btnAccept", "txt_consentAccept", popup::kGo, &NewGdprPopup::OnAcceptButton}});
  });
  WindowTemplates::Register("PersonalizeOfferAccept", [](const std::string& n) {
    return BuildWindow<PersonalizeOfferAccept>(
        n, "txt_personalizeTitle", {"txtRewardsAdsDesc_1", "txtRewardsAdsDesc_2", "txtRewardsAdsDesc_3", "txtRewardsAdsDesc_4"}, 66,
        {{"btnAccept", "txt_personalizeAccept", popup::kGo, &PersonalizeOfferAccept::OnAccept},
         {"btnThanks", "txt_personalizeThanks", popup::kStop, &PersonalizeOfferAccept::OnThanks}});
  });
  WindowTemplates::Register("PersonalizeOfferOffConfiration", [](const std::string& n) {
    return BuildWindow<PersonalizeOfferOffConfirmation>(
        n, "txt_personalizeOffTitle", {"txt_personalizeOffLine"}, 180,
        {{"btnAgree", "txt_personalizeOffAgree", popup::kStop, &PersonalizeOfferOffConfirmation::OnAgree},
         {"btnGoBack", "txt_personalizeOffGoBack", popup::kGo, &PersonalizeOfferOffConfirmation::OnGoBack}});
  });
}

}  // namespace pel
