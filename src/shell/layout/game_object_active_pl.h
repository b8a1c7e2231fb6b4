// Which of two objects is shown: the landscape one in landscape left, the portrait one otherwise.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class GameObjectActivePL : public ComponentT<GameObjectActivePL, OrientationListener> {
 public:
  Handle<GameObject> ActiveP;
  Handle<GameObject> ActiveL;
  // A copy of a window shows its own two objects, not the template's.
  void RemapReferences(const CloneMap& map) override {
    map.Remap(ActiveP);
    map.Remap(ActiveL);
  }

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
