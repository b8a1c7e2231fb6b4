// The application of BGSizeManage.
#include "shell/layout/bg_size_manage.h"

#include "platform/ui/rect_transform.h"

namespace pel {

// Sizes the square through delayed calls, not at once. Enabling and orientation changes each queue
// two ApplySize runs, and every run reads the canvas and the orientation afresh, so the later one
// replaces a size taken too early.
void BGSizeManage::OnEnable() {
  // Held during the base call so that an ApplyOrientation made from it queues no extra runs.
  enabling_ = true;
  OrientationListener::OnEnable();
  enabling_ = false;
  Invoke("ApplySize", 0.15, [this] { ApplySize(); });
  Invoke("ApplySize", 0.35, [this] { ApplySize(); });
}

void BGSizeManage::ApplyOrientation(ScreenOrientation o) {
  (void)o;
  if (enabling_) return;  // the enable step has its own two applications
  Invoke("ApplySize", 0.25, [this] { ApplySize(); });
  Invoke("ApplySize", 0.5, [this] { ApplySize(); });
}

void BGSizeManage::ApplySize() {
  GameObject* canvas = MainCanvas ? MainCanvas() : nullptr;
  RectTransform* c = canvas ? RectTransform::Of(canvas) : nullptr;
  RectTransform* r = rectTransform();
  if (!c || !r) return;
  const Rect2 rect = c->rect();
  // A 1920 by 1080 canvas gives a 1920 square in landscape left.
  const float side = Current() == ScreenOrientation::LandscapeLeft ? rect.width : rect.height;
  r->SetAnchorMax(Anchor_max);
  r->SetAnchorMin(Anchor_min);
  r->SetPivot(Pivot_value);
  r->SetSizeDelta(Vec2{side, side});
}

}  // namespace pel
