// Local rotation and scale of an element for portrait and landscape (left or right); an element named
// "BottomContainer" also shows its child "HorizontalContainer" in portrait only.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/vec.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class CustomTransfromSetter : public ComponentT<CustomTransfromSetter, OrientationListener> {
 public:
  bool doUpdateRotation = false, doUpdateScale = false;
  Vec3 Rotation_P{1, 1, 1}, Scale_P{1, 1, 1}, Rotation_L{1, 1, 1}, Scale_L{1, 1, 1};
  Handle<GameObject> currentTransform;  // the element (its own object when unset)

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
