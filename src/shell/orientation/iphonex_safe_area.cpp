// Safe-area viewport of the camera.
#include "shell/orientation/iphonex_safe_area.h"

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/ui/camera.h"
#include "platform/ui/ui_system.h"
#include "shell/orientation/screen_manager.h"

namespace pel {

// Compares the safe area with the remembered one on every update and has the viewport taken again
// only when they differ, so a steady screen costs one comparison.
void iPhoneXSafeArea::OnEnable() {
  safeArea = ScreenManager::GetSafeArea();
  ApplySafeArea();
}

void iPhoneXSafeArea::Update() {
  const RectF now = ScreenManager::GetSafeArea();
  if (now == safeArea) return;
  // Remembered first, so the next update compares equal; otherwise the viewport would be set and
  // logged on every update.
  safeArea = now;
  ApplySafeArea();
}

void iPhoneXSafeArea::ApplySafeArea() {
  currentSafeArea = ScreenManager::GetSafeAreaCameraRect();
  if (UiSystem* ui = UiSystem::Current()) ui->camera().viewport = currentSafeArea;
  Log("iPhoneXSafeArea", "!!!!! ApplySafeArea : (x:" + FormatFloat(currentSafeArea.x) + ", y:" + FormatFloat(currentSafeArea.y) +
                             ", width:" + FormatFloat(currentSafeArea.w) + ", height:" + FormatFloat(currentSafeArea.h) + ")");
}

}  // namespace pel
