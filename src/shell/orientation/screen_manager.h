// The screen's safe area as the game uses it: the platform's safe rectangle (pixels, origin bottom-left),
// screen sizes with or without it, and the camera viewport that keeps the game inside it, remembering a
// notch seen in portrait upside down. Not responsible for applying the viewport (iPhoneXSafeArea).
#pragma once
#include "platform/render/draw_list.h"

namespace pel {

class ScreenManager {
 public:
  static inline bool isDeviceWithNotch = false;
  static inline RectF SavedsafeArea_PortraitupsideDown{};

  // The safe area in pixels, origin bottom-left (the whole screen without a UI system).
  static RectF GetSafeArea();
  // Width or height of the screen, or with `safe` of the safe area, truncated.
  static int GetScreenWidth(bool safe);
  static int GetScreenHeight(bool safe);
  // The viewport for the safe area in fractions of the screen.
  static RectF GetSafeAreaCameraRect();

  static void ResetForTests() {
    isDeviceWithNotch = false;
    SavedsafeArea_PortraitupsideDown = {};
  }
};

}  // namespace pel
