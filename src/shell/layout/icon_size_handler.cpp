// The application of IconSizeHandler.
#include "shell/layout/icon_size_handler.h"

#include <cmath>

#include "platform/base/log.h"
#include "platform/engine/engine.h"

namespace pel {

// Turns the screen's width over height into an icon scale, which Apply sets once after the enable
// delay; wide screens keep the scale they have. For example 1024 by 768 gives 1.33, then about
// 0.75, which is under 0.8 and so becomes 0.85.
std::optional<float> IconSizeHandler::ScaleFor(float r) {
  if (r >= 1.4f) return std::nullopt;
  float x = std::fabs(1.0f - std::fabs((1.77f - r) / 1.77f));
  if (x < 0.8f) x = 0.85f;
  return x;
}

void IconSizeHandler::OnEnable() { Invoke("Apply", 0.2, [this] { Apply(); }); }

void IconSizeHandler::Apply() {
  const int h = engine()->screenHeight();
  // Guards the division below against a zero height.
  if (h <= 0) return;
  const auto x = ScaleFor(static_cast<float>(engine()->screenWidth()) / static_cast<float>(h));
  if (!x) return;
  // An icon that already has this scale, as when enabled again, asks for no new layout.
  if (gameObject()->localScale().x != *x) {
    Log("IconSizeHandler", "|Adjest Pos----");
    if (AdjestPaggingLandScapeOriChg) AdjestPaggingLandScapeOriChg();
  }
  gameObject()->SetLocalScale(Vec3{*x, *x, 1});
}

}  // namespace pel
