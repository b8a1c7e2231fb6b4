// Keeps the camera's viewport inside the screen's safe area: applied when enabled and again whenever
// the platform's safe area changes. Not responsible for computing the viewport (ScreenManager).
#pragma once
#include "platform/engine/component.h"
#include "platform/render/draw_list.h"

namespace pel {

class iPhoneXSafeArea : public ComponentT<iPhoneXSafeArea> {
 public:
  RectF safeArea{};         // the safe area last applied
  RectF currentSafeArea{};  // the viewport last set

  void OnEnable() override;
  void Update() override;

 private:
  void ApplySafeArea();
};

}  // namespace pel
