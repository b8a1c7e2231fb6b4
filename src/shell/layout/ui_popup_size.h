// Size of an element for portrait and landscape.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/vec.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class UIPopup_Size : public ComponentT<UIPopup_Size, OrientationListener> {
 public:
  Vec2 LandscapeSize{0, 0};
  Vec2 PortraitSize{0, 0};

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
