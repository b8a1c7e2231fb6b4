// The application of GameObjectActive.
#include "shell/game_object_active.h"

#include "shell/stack_manager.h"

namespace pel {

// On enable, hides its object unless the stack's top window bears the screen's name; a missing
// stack or screen counts as an empty name.
void GameObjectActive::OnEnable() {
  StackManager* stack = StackManager::instance.Get();
  GameObject* s = screen.Get();
  const std::string top = stack ? stack->PeekScreenName() : std::string();
  if (top != (s ? s->name() : std::string())) gameObject()->SetActive(false);
}

}  // namespace pel
