// The application of GameObjectActive.
#include "shell/layout/game_object_active.h"

#include "shell/windows/stack_manager.h"

namespace pel {

// Matches windows by name, not by identity, and only at the moment of enabling, so a later change
// of the stack is not followed here.
void GameObjectActive::OnEnable() {
  StackManager* stack = StackManager::instance.Get();
  GameObject* s = screen.Get();
  const std::string top = stack ? stack->PeekScreenName() : std::string();
  if (top != (s ? s->name() : std::string())) gameObject()->SetActive(false);
}

}  // namespace pel
