// The size-change trigger of the orientation detection.
#include "shell/orientation/check_orientation.h"

#include "platform/engine/engine.h"
#include "shell/orientation/orientation_detector.h"

namespace pel {

// Polls the screen size against the one remembered at enabling, so enabling alone starts no
// detection, and uses a flag to keep one delayed call pending.
void CheckOrientation::OnEnable() {
  width_ = engine()->screenWidth();
  height_ = engine()->screenHeight();
}

void CheckOrientation::LateUpdate() {
  const int w = engine()->screenWidth();
  const int h = engine()->screenHeight();
  if (w == width_ && h == height_) return;
  // Remembered even while a detection is pending, so that change starts no second one afterwards.
  width_ = w;
  height_ = h;
  if (Flag) return;
  Flag = true;
  Invoke("CheckOrientation", kDetectionDelay, [this] {
    if (OrientationDetector* d = OrientationDetector::Instance()) d->ScreenSizeChanged();
    Flag = false;
  });
}

}  // namespace pel
