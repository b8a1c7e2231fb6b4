// The portrait/landscape application of UIBackground.
#include "shell/layout/ui_background.h"

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace pel {

// Gives the square a first size from the screen, then lets ApplyOrientation queue the final size
// from the parent. The first size needs no parent, so the element has a usable size during the
// delay.
void UIBackground::OnEnable() {
  if (RectTransform* r = rectTransform()) {
    const float w = static_cast<float>(engine()->screenWidth());
    r->SetSizeDelta(Vec2{w, w});
  }
  OrientationListener::OnEnable();
}

void UIBackground::ApplyOrientation(ScreenOrientation o) {
  (void)o;  // the screen's own shape decides, as when enabled
  const ScreenOrientation own = OrientationDetector::LayoutOrientation(engine()->screenWidth(), engine()->screenHeight());
  // Drops a pending run, so that quick turns leave one run with the latest orientation.
  CancelInvoke("ApplyOrientation");
  // The orientation is fixed when the run is queued, but the parent's size is read when it fires.
  Invoke("ApplyOrientation", 0.15, [this, own] {
    RectTransform* r = rectTransform();
    GameObject* parent = gameObject()->parent();
    RectTransform* pr = parent ? RectTransform::Of(parent) : nullptr;
    if (!r || !pr) return;
    if (LeftOrRight(own) == Set::Landscape) {
      r->SetAnchoredPosition3D(Vec3{0, -100, 0});
      // A parent 1920 wide and 1080 high gives a 1920 square here and, in the portrait branch, a
      // 1080 one.
      const float w = pr->rect().width;
      r->SetSizeDelta(Vec2{w, w});
    } else {
      const float h = pr->rect().height;
      r->SetSizeDelta(Vec2{h, h});
      r->SetAnchoredPosition3D(Vec3{0, 0, 0});
    }
  });
}

}  // namespace pel
