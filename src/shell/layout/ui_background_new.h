// The full-screen background: a 1136 square at the bottom in portrait, a bottom-stretched band in
// landscape as high as the screen's aspect times 1024.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "shell/orientation/orientation_listener.h"

namespace pel {

class UIBackground_New : public ComponentT<UIBackground_New, OrientationListener> {
 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
