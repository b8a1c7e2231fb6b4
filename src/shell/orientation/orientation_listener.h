// The common base of the per-element layout components: subscribes to the orientation detector's
// change event while enabled, applies the current layout orientation at once when enabled, and tells
// the derived component which value set (portrait or landscape) an orientation selects.
// Not responsible for what is applied (each component does its own).
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "shell/orientation/orientation_detector.h"

namespace pel {

class RectTransform;

class OrientationListener : public Component {
 public:
  enum class Set { None, Portrait, Landscape };

  void OnEnable() override;
  void OnDisable() override;

  // The detector's current layout orientation (portrait when there is no detector).
  static ScreenOrientation Current();
  // Portrait values for portrait, landscape values for landscape left, nothing for anything else.
  static Set Strict(ScreenOrientation o);
  // Landscape values for landscape left or right, portrait values for anything else.
  static Set LeftOrRight(ScreenOrientation o);

 protected:
  virtual void ApplyOrientation(ScreenOrientation o) = 0;
  RectTransform* rectTransform() const;

 private:
  SubscriptionId subscription_ = 0;
};

}  // namespace pel
