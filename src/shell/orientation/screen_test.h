// Very tall screens and the resolution pause: marks a landscape screen more than 1.9 times as wide as
// high, and shows the "ResolutionAlert" overlay while the window is too small to play in (either side
// below kMinPlayableSide pixels), removing it when the window is large enough again.
#pragma once
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace pel {

class GameObject;

class ScreenTest : public ComponentT<ScreenTest> {
 public:
  static constexpr int kMinPlayableSide = 360;
  static inline Handle<ScreenTest> Instance;
  // Raised by no component; the video advertisement controller listens to it.
  static inline Event<> OnScreenSizeChanged;
  // The static house-ad banner's hide and restore while the overlay shows (unset: no banner).
  static inline std::function<void()> TemporaryDisableAds;
  static inline std::function<void()> TemporaryEnableAds;

  bool GamePauseEnable = false;
  Handle<GameObject> GamePause;
  bool isDeviceExtraTall = false;
  float AspectRatio = 0;

  void Awake() override { Instance = this; }
  void Update() override;
  void CheckForPauseGame();
  void ResumeGame();
};

}  // namespace pel
