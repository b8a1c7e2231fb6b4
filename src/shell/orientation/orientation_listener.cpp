// Subscription and orientation helpers shared by the layout components.
#include "shell/orientation/orientation_listener.h"

#include "platform/ui/rect_transform.h"

namespace pel {

// Subscribes and then applies the current orientation, so a component enabled after a turn catches
// up at once. Disabling ends the subscription, and turns missed meanwhile are made up for at the
// next enabling.
void OrientationListener::OnEnable() {
  subscription_ = OrientationDetector::OnOrientationChanged.Subscribe(this, [this](ScreenOrientation o) { ApplyOrientation(o); });
  ApplyOrientation(Current());
}

void OrientationListener::OnDisable() { OrientationDetector::OnOrientationChanged.Unsubscribe(subscription_); }

ScreenOrientation OrientationListener::Current() {
  const OrientationDetector* d = OrientationDetector::instance.Get();
  return d ? d->currentOrientation : ScreenOrientation::Portrait;
}

// Landscape right and upside-down portrait give None.
OrientationListener::Set OrientationListener::Strict(ScreenOrientation o) {
  if (o == ScreenOrientation::Portrait) return Set::Portrait;
  if (o == ScreenOrientation::LandscapeLeft) return Set::Landscape;
  return Set::None;
}

// Has no None: landscape right selects the landscape values, while unknown and auto-rotation fall
// to portrait.
OrientationListener::Set OrientationListener::LeftOrRight(ScreenOrientation o) {
  return (o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight) ? Set::Landscape : Set::Portrait;
}

RectTransform* OrientationListener::rectTransform() const { return RectTransform::Of(gameObject()); }

}  // namespace pel
