// The window stack dump (window_stack_dump.h).
#include "shell/windows/window_stack_dump.h"

#include "platform/engine/engine.h"
#include "shell/windows/stack_manager.h"

namespace pel {

// Turns the open windows into a JSON array, reading the stack without changing it.
nlohmann::json WindowStackJson() {
  nlohmann::json out = nlohmann::json::array();
  StackManager* stack = StackManager::instance.Get();
  // Without a registered instance, the current engine is searched; if there is no engine either,
  // the array stays empty.
  if (stack == nullptr) stack = Engine::Current() ? Engine::Current()->FindComponent<StackManager>() : nullptr;
  if (stack == nullptr) return out;
  for (GameObject* w : stack->WindowsTopFirst()) {
    out.push_back({{"name", w->name()}, {"active", w->activeInHierarchy()}});
  }
  return out;
}

}  // namespace pel
