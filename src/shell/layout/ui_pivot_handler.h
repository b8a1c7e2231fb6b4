// Anchors and pivot of an element from one of sixteen presets, one for portrait and one for landscape.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/vec.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

enum class AnchorPreset {
  TopLeft = 0, TopCenter, TopRight, MiddleLeft, MiddleCenter, MiddleRight, BottomLeft, BottomCenter, BottomRight,
  TopStretch, CenterHorizontalStretch, BottomStretch, LeftStretch, RightStretch, CenterVerticleStretch, FullStretch
};

struct AnchorPresetValues {
  Vec2 anchorMin, anchorMax, pivot;
};
AnchorPresetValues ValuesOf(AnchorPreset preset);

class UIPivotHandler : public ComponentT<UIPivotHandler, OrientationListener> {
 public:
  AnchorPreset landscapePivot = AnchorPreset::MiddleCenter;
  AnchorPreset portraitPivot = AnchorPreset::MiddleCenter;

  // An element without a rectangle removes the component.
  void Awake() override;

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
