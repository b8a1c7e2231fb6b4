// Landscape scale of an element as a multiple of the scale its template gave it.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/vec.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class UIPopUpScale_Proportion : public ComponentT<UIPopUpScale_Proportion, OrientationListener> {
 public:
  bool doUpdateScale = false;
  float LandscapeMultiplier = 1;
  Vec3 originalScale{1, 1, 1};
  Vec3 landscapeScale{1, 1, 1};

  void Awake() override;

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
