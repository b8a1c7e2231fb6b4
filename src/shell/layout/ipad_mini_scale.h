// Scale of an element for portrait and landscape, with its own landscape scale on screens of an aspect
// below 1.4 (tablets), and the optional stretch offsets of UIPopup.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/vec.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class iPadMiniScale : public ComponentT<iPadMiniScale, OrientationListener> {
 public:
  bool doUpdateScale = false;
  Vec3 LandscapeScale{1, 1, 1};
  Vec3 LandscapeScale_iPadMini{1, 1, 1};
  Vec3 PortraitScale{1, 1, 1};
  bool doEnableStretch = false;
  float screenAspectRatio = 0;  // longer over shorter side, taken when enabled

  void OnEnable() override;

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
