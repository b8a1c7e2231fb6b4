// Canvas scaling for the layout orientation, on the canvas object: the window stack's reference
// resolution (portrait 640 x 1136, landscape-only mode 1136 x 640) and this canvas's width-or-height
// match, applied at start and on every orientation change; the change is also handed to the level
// window. Not responsible for detecting the change (OrientationDetector).
#pragma once
#include <functional>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "shell/orientation/orientation_detector.h"

namespace pel {

class OrientationChangedTrigger : public ComponentT<OrientationChangedTrigger> {
 public:
  static inline Handle<OrientationChangedTrigger> instance;  // the first one
  float screenAspectRatio = 0;

  // The level window's orientation step (unset: no level window).
  static inline std::function<void(ScreenOrientation)> GameplayOnOrientationChanged;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void OnOrientationChanged(ScreenOrientation o);

 private:
  SubscriptionId subscription_ = 0;
};

}  // namespace pel
