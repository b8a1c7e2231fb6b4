// Safe-area helpers.
#include "shell/orientation/screen_manager.h"

#include <algorithm>
#include <string>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"
#include "shell/orientation/orientation_detector.h"

namespace pel {
namespace {

// Turns the platform's safe rectangle into screen sizes and a viewport in fractions of the screen.
// The safe sizes and the viewport start from GetSafeArea, which falls back to the engine's whole
// screen and then to a default rectangle. The viewport call also writes the two shared static
// fields, so its result in portrait upside down can depend on earlier calls.
std::string RectText(const RectF& r) {
  return "(x:" + FormatFloat(r.x) + ", y:" + FormatFloat(r.y) + ", width:" + FormatFloat(r.w) +
         ", height:" + FormatFloat(r.h) + ")";
}

bool UpsideDown() {
  const OrientationDetector* d = OrientationDetector::instance.Get();
  return d && d->currentOrientationDevice == DeviceOrientation::PortraitUpsideDown;
}

}  // namespace

RectF ScreenManager::GetSafeArea() {
  if (UiSystem* ui = UiSystem::Current()) return ui->safeArea();
  const Engine* e = Engine::Current();
  return e ? RectF{0, 0, static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())} : RectF{};
}

int ScreenManager::GetScreenWidth(bool safe) {
  if (safe) return static_cast<int>(GetSafeArea().w);
  const Engine* e = Engine::Current();
  return e ? e->screenWidth() : 0;
}

int ScreenManager::GetScreenHeight(bool safe) {
  if (safe) return static_cast<int>(GetSafeArea().h);
  const Engine* e = Engine::Current();
  return e ? e->screenHeight() : 0;
}

RectF ScreenManager::GetSafeAreaCameraRect() {
  RectF area = GetSafeArea();
  // Without an engine both sizes are 0; raising them to at least 1 keeps the divisions below
  // defined.
  const float sw = static_cast<float>(std::max(1, GetScreenWidth(false)));
  const float sh = static_cast<float>(std::max(1, GetScreenHeight(false)));
  Log("ScreenManager", "!!!!! GetSafeAreaCameraRect :: " + RectText(area) + " : " + FormatFloat(sw) + " : " + FormatFloat(sh));
  if (area.x > 0 || area.y > 0) {
    isDeviceWithNotch = true;
    // Saved before the orientation is looked at, so a call made upside down with a raised area
    // uses that same area below.
    if (area.y > 0) SavedsafeArea_PortraitupsideDown = area;
  }
  const bool upsideDown = UpsideDown();
  if (isDeviceWithNotch && upsideDown) area = SavedsafeArea_PortraitupsideDown;
  const OrientationDetector* d = OrientationDetector::instance.Get();
  const bool landscape = d && (d->currentOrientation == ScreenOrientation::LandscapeLeft ||
                               d->currentOrientation == ScreenOrientation::LandscapeRight);
  RectF r;
  r.x = area.x / sw;
  // In landscape the left inset is also taken off the width: x 120 and width 2160 on a screen 2400
  // wide give x 0.05 and width 0.9 - 0.05 = 0.85.
  r.w = area.w / sw - (landscape ? area.x / sw : 0.0f);
  r.y = (isDeviceWithNotch && upsideDown) ? area.y / sh : 0.0f;
  r.h = area.h / sh;
  return r;
}

}  // namespace pel
