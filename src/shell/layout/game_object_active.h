// Hides its own object when it is enabled while the window stack's top window is not its window.
// One of the per-element layout components.
#pragma once
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/component.h"

namespace pel {

class GameObjectActive : public ComponentT<GameObjectActive> {
 public:
  Handle<GameObject> screen;  // the window whose name is compared

  void OnEnable() override;
};

}  // namespace pel
