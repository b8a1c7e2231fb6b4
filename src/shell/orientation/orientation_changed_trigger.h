// Canvas scaling for the layout orientation, on the canvas object: the window stack's reference
// resolution (portrait 640 x 1136, landscape-only mode 1136 x 640) and this canvas's width-or-height
// match, applied at start, on every orientation change and whenever the screen settles at another
// shape; an orientation change is also handed to the level window. Not responsible for detecting the change (OrientationDetector).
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
  // The screen settled at another shape: the aspect and this canvas's match are taken again as when
  // enabled, then the scaling of the current orientation is applied again (not handed to the level
  // window: its orientation did not change).
  void OnScreenShapeChanged();

 private:
  void TakeScreenShape();
  void ApplyScaling(ScreenOrientation o);
  SubscriptionId subscription_ = 0;
  SubscriptionId shapeSubscription_ = 0;
};

}  // namespace pel
