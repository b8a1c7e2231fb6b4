// The start-up stand-in window (consent_popups.h).
#include "startup/consent_popups.h"

#include <string>

#include "platform/engine/engine.h"
#include "kit/popups/popup_parts.h"
#include "platform/services/facebook_manager.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"

namespace pel {
// The login and the close run together after the invoke delay, not inside the tap itself. A tap
// the gate refuses does nothing.
void LoginToFacebookPopup::OnLoginButtonPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("OnLoginButton", Constants::MethodInvokeDelay(), [this] {
    FacebookManager::Login();
    StackManager* stack = StackManager::Instance();
    // Goes back only while this window is still the top screen. Another window may have opened
    // during the delay, and a blind back press would close that one instead.
    if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
  });
}

void LoginToFacebookPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

namespace {

// The handler is a method pointer of the same Popup type the notice is built for, so a row cannot
// name another window's method.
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
  // Everything is placed down from the panel's top edge, and each button adds 100. Two buttons
  // give a height of 530: title at 205, message at 65, buttons at -75 and -175, which leaves 50
  // under the last one.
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
  // A builder that already holds the name is kept, so the window's own screen must be registered
  // before this call to win.
  if (!WindowTemplates::Has("LoginToFacebookPopup"))
    WindowTemplates::Register("LoginToFacebookPopup", [](const std::string& n) {
      return BuildNotice<LoginToFacebookPopup>(
          n, "txt_loginOfferTitle", "txt_loginOfferLine",
          {{"btnLogin", "txt_menuFacebook", popup::kGo, &LoginToFacebookPopup::OnLoginButtonPressed},
           {"btnClose", "txt_close", popup::kStop, &LoginToFacebookPopup::OnCloseButtonPressed}});
    });
}

}  // namespace pel
