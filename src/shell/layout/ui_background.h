// A square background behind the canvas content: sized to the screen width when enabled, then 0.15 s
// after each orientation (of the screen itself) to the parent's width in landscape or height in portrait.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/handle.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class UIBackground : public ComponentT<UIBackground, OrientationListener> {
 public:
  static inline Handle<UIBackground> Instance;  // the last one started

  void OnEnable() override;
  void Start() override { Instance = this; }

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
