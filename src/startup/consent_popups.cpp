// The start-up stand-in windows (consent_popups.h).
#include "startup/consent_popups.h"

#include <string>

#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "kit/popups/popup_parts.h"
#include "services/facebook_manager.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/config/sdk_initializer.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// The menu's own delayed call, so it still comes once the window that asked for it is gone.
void MenuHelpTipsAfter(double seconds) {
  if (MainMenu* menu = MainMenu::Instance())
    menu->Invoke("OnDisplayHelpTips", seconds, [h = Handle<MainMenu>(menu)] {
      if (MainMenu* m = h.Get()) m->OnDisplayHelpTips();
    });
}

void StartServices() {
  if (SDKInitializer* starter = SDKInitializer::instance.Get()) starter->InitializeSDKs();
}

}  // namespace

void GDPRPopup::OnEnable() { InputController::EnableInput(false); }

void GDPRPopup::OnAcceptButtonPressed() {
  if (!InputController::canInput()) return;
  if (SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr) settings->SetInt(keys::GDPRPopup, 1);
  if (UserProfile* profile = UserProfile::Instance()) profile->IsGdprDone = true;
  StartServices();
  MenuHelpTipsAfter(kHelpTipsDelay);
  StackManager* stack = StackManager::Instance();
  if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
  InputController::DisableInputForDelay(0.7f);
}

void PersonalizeOfferAccept::OnDisable() {
  if (SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr) {
    settings->SetInt(keys::PersonalizeOfferAcceptSet, 1);
  }
  StartServices();
  if (UserProfile* profile = UserProfile::Instance()) profile->OnGameplayLoadingScreen(true);
  MenuHelpTipsAfter(kHelpTipsDelay);
  InputController::DisableInputForDelay(0.7f);
}

void PersonalizeOfferAccept::OnThanksButtonPressed() {
  if (AcceptPopupTap(0.7f)) ClosePopupLater(*this);
}

void LoginToFacebookPopup::OnDisable() {
  if (MainMenu* menu = MainMenu::Instance()) menu->CheckForOtherPopups();
}

void LoginToFacebookPopup::OnLoginButtonPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("OnLoginButton", Constants::MethodInvokeDelay(), [this] {
    FacebookManager::Login();
    StackManager* stack = StackManager::Instance();
    if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
  });
}

void LoginToFacebookPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

namespace {

template <class Popup>
struct ButtonRow {
  const char* name;
  const char* label;
  Color color;
  void (Popup::*handler)();
};

// A panel with a title, a wrapped line and a column of buttons.
template <class Popup>
std::unique_ptr<GameObject> BuildNotice(const std::string& name, const char* title, const char* line,
                                        std::initializer_list<ButtonRow<Popup>> buttons) {
  auto root = MakeWindowTemplate(name);
  Popup* popup = root->AddComponent<Popup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  const float height = 330 + 100.0f * static_cast<float>(buttons.size());
  GameObject* content = AddMainContent(safe, {520, height}, popup::kPanel);
  AddTextById(content, "txt_title", title, {480, 70}, {0, height / 2 - 60}, 42, popup::kGold);
  AddTextById(content, "txt_message", line, {460, 180}, {0, height / 2 - 200}, 28)->wrap = true;
  float y = height / 2 - 340;
  for (const ButtonRow<Popup>& b : buttons) {
    AddButton(content, b.name, b.label, {300, 80}, {0, y}, b.color)->BindTemplate(popup, b.handler);
    y -= 100;
  }
  return root;
}

}  // namespace

void RegisterConsentWindowTemplates() {
  if (!WindowTemplates::Has("GDPRPopup"))
    WindowTemplates::Register("GDPRPopup", [](const std::string& n) {
      return BuildNotice<GDPRPopup>(n, "txt_consentTitle", "txt_consentLine",
                                    {{"btnAccept", "txt_consentAccept", popup::kGo, &GDPRPopup::OnAcceptButtonPressed}});
    });
  if (!WindowTemplates::Has("PersonalizeOfferAccept"))
    WindowTemplates::Register("PersonalizeOfferAccept", [](const std::string& n) {
      return BuildNotice<PersonalizeOfferAccept>(
          n, "txt_personalizeTitle", "txt_personalizeLine",
          {{"btnThanks", "txt_personalizeThanks", popup::kGo, &PersonalizeOfferAccept::OnThanksButtonPressed}});
    });
  if (!WindowTemplates::Has("LoginToFacebookPopup"))
    WindowTemplates::Register("LoginToFacebookPopup", [](const std::string& n) {
      return BuildNotice<LoginToFacebookPopup>(
          n, "txt_loginOfferTitle", "txt_loginOfferLine",
          {{"btnLogin", "txt_menuFacebook", popup::kGo, &LoginToFacebookPopup::OnLoginButtonPressed},
           {"btnClose", "txt_close", popup::kStop, &LoginToFacebookPopup::OnCloseButtonPressed}});
    });
}

}  // namespace pel
