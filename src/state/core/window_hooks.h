// The two small animator kinds the window open/close hooks look for on a window's parts: a backdrop
// fade (on "BlackBg") and a content scale (on "MainContent" / "SafeArea/MainContent"). The popup
// transitions derive their concrete animators from these; this file holds only the interfaces.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace pel {

// Fades a window's dark backdrop in when the window opens and out when it closes.
class WindowFadeAnimator : public Component {
 public:
  virtual void FadeIn() = 0;
  // Turns the backdrop transparent (the closing window does not wait for it).
  virtual void FadeOut() = 0;
};

// Scales a window's content up when it opens and down when it closes.
class WindowScaleAnimator : public Component {
 public:
  // Starts the scale-up after `delaySeconds` of scaled time.
  virtual void ScaleUp(double delaySeconds) = 0;
  // Starts the scale-down now; `objectToDestroy` (the closing window) is destroyed when it ends.
  virtual void ScaleDown(GameObject* objectToDestroy) = 0;
};

}  // namespace pel
