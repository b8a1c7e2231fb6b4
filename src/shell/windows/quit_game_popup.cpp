// The quit confirmation and the shell's window templates (quit_game_popup.h).
#include "shell/windows/quit_game_popup.h"

#include "platform/ui/canvas.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"

namespace pel {

void QuitGamePopup::OnYesButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  UIAudioController::Instance()->OnButtonTap();
  Invoke("OnYesButton", Constants::MethodInvokeDelay(), [this] { OnYesButton(); });
}

void QuitGamePopup::OnNoButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  UIAudioController::Instance()->OnButtonTap();
  Invoke("OnNoButton", Constants::MethodInvokeDelay(), [this] { OnNoButton(); });
}

void QuitGamePopup::OnYesButton() {
  StackManager* stack = StackManager::Instance();
  stack->QuitGame(0);
  stack->OnBackButtonPressed(true);
}

void QuitGamePopup::OnNoButton() { StackManager::Instance()->OnBackButtonPressed(true); }

namespace {

std::unique_ptr<GameObject> BuildQuitGamePopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  QuitGamePopup* popup = root->AddComponent<QuitGamePopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {520, 360}, Color{0.16f, 0.2f, 0.32f, 1});
  AddTextById(content, "txt_title", "txt_quitTitle", {480, 70}, {0, 120}, 44);
  AddTextById(content, "txt_message", "txt_quitMessage", {480, 120}, {0, 20}, 30);
  AddButton(content, "btnYes", "txt_yes", {200, 80}, {-115, -110}, Color{0.75f, 0.3f, 0.25f, 1})
      ->BindTemplate(popup, &QuitGamePopup::OnYesButtonPressed);
  AddButton(content, "btnNo", "txt_no", {200, 80}, {115, -110}, Color{0.25f, 0.55f, 0.35f, 1})
      ->BindTemplate(popup, &QuitGamePopup::OnNoButtonPressed);
  return root;
}

// The resolution pause overlay: never opened through the stack, so its parts carry no animators. Its
// canvas sorts above the windows' canvas, so it stays over every window, also those opened after it,
// and its full-window dimmer takes the pointers meant for them.
std::unique_ptr<GameObject> BuildResolutionAlert(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  if (Canvas* canvas = root->GetComponent<Canvas>()) {
    canvas->overrideSorting = true;
    canvas->sortingOrder = kResolutionAlertSortingOrder;
  }
  AddDimmer(root.get(), Color{0, 0, 0, 0.85f}, false);
  GameObject* content = AddMainContent(root.get(), {520, 240}, Color{0.16f, 0.2f, 0.32f, 1}, false);
  AddTextById(content, "txt_message", "txt_resolutionAlert", {480, 200}, {0, 0}, 32);
  return root;
}

}  // namespace

void RegisterShellWindowTemplates() {
  WindowTemplates::Register("QuitGamePopup", BuildQuitGamePopup);
  WindowTemplates::Register("ResolutionAlert", BuildResolutionAlert);
}

}  // namespace pel
