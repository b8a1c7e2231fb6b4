// Scale of a popup element for portrait and landscape, and (with stretch on) offsets that follow the
// scale and the screen size. Not responsible for the popup's opening animation.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/vec.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class UIPopup : public ComponentT<UIPopup, OrientationListener> {
 public:
  bool doUpdateScale = false;
  Vec3 LandscapeScale{1, 1, 1};
  Vec3 PortraitScale{1, 1, 1};
  bool doEnableStretch = false;

  // The stretch step: with scale s and screen W x H, offsetMax (s.y H, s.x W) and offsetMin its negative;
  // both zero for scale (1, 1, 1).
  static void ApplyStretch(RectTransform& rect, Vec3 s, int screenWidth, int screenHeight);

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
