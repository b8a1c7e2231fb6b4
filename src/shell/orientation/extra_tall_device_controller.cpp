// The tall-screen canvas match.
#include "shell/orientation/extra_tall_device_controller.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "shell/orientation/orientation_detector.h"

namespace pel {

// Reads the screen's shape and the detector's state a single time and either sets the match to 0
// or leaves it alone.
void ExtraTallDeviceController::Start() {
  screenAspectRatio = OrientationDetector::AspectRatio(engine()->screenWidth(), engine()->screenHeight());
  CanvasScaler* scaler = gameObject()->GetComponent<CanvasScaler>();
  const OrientationDetector* d = OrientationDetector::instance.Get();
  if (!scaler || !d) return;
  // 1080 x 2340 gives about 2.17 and gets 0; 640 x 1136 gives 1.775 and keeps its match.
  if (screenAspectRatio > 1.8f && d->currentOrientation == ScreenOrientation::Portrait) scaler->matchWidthOrHeight = 0;
  if (d->currentOrientationDevice == DeviceOrientation::PortraitUpsideDown) scaler->matchWidthOrHeight = 0;
}

}  // namespace pel
