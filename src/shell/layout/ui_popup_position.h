// Anchored position of an element for portrait and landscape (also applied when it starts).
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/vec.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class UIPopup_Position : public ComponentT<UIPopup_Position, OrientationListener> {
 public:
  bool doUpdatePosition = false;
  Vec2 LandscapePosition{0, 0};
  Vec2 PortraitPostion{0, 0};

  void Start() override { ApplyOrientation(Current()); }

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
