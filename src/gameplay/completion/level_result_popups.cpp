// The stand-in level-failed popup: see level_result_popups.h.
#include "gameplay/completion/level_result_popups.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {
namespace {

// Builds the level-failed window, a dimmed panel with a title and a Home button, and registers its
// builder by name. A tap on Home passes the input lock, plays the tap sound and goes back through
// the window stack.
constexpr Color kPanel{0.16f, 0.2f, 0.32f, 1};
constexpr Color kStop{0.75f, 0.3f, 0.25f, 1};
constexpr float kTapLock = 0.7f;

// Closes the popup on top and, the level being completed, the level window under it; opens home.
void GoHome() {
  StackManager* stack = StackManager::instance.Get();
  if (stack) stack->OnBackButtonPressed(true);
}

}  // namespace

void LevelFailedPopupAB::OnHomeButtonPressed() {
  if (!InputController::canInput()) return;
  // Locked before the stack is touched, so a quick second tap fails the test above and cannot go
  // back twice.
  InputController::DisableInputForDelay(kTapLock);
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnButtonTap();
  GoHome();
}

namespace {

std::unique_ptr<GameObject> BuildLevelFailed(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  LevelFailedPopupAB* popup = root->AddComponent<LevelFailedPopupAB>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 320}, kPanel);
  AddTextById(content, "txt_title", "txt_levelFailedTitle", {440, 80}, {0, 80}, 44);
  AddButton(content, "btnHome", "txt_home", {300, 80}, {0, -60}, kStop)
      ->BindTemplate(popup, &LevelFailedPopupAB::OnHomeButtonPressed);
  return root;
}

}  // namespace

void RegisterLevelResultWindowTemplates() {
  // The name must stay the same as the one OnLevelFailButtonPressed passes to SpawnUIScreen.
  WindowTemplates::Register("LevelFailedPopupAB", BuildLevelFailed);
}

}  // namespace pel
