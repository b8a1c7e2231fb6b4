// The portrait/landscape application of UIBackground_New.
#include "shell/layout/ui_background_new.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace pel {

// Writes a complete set of anchors, pivot, size and position for either orientation, so nothing
// from the previous one remains. An orientation that Strict does not place leaves the rectangle as
// it is.
void UIBackground_New::ApplyOrientation(ScreenOrientation o) {
  const Set set = Strict(o);
  RectTransform* r = rectTransform();
  if (set == Set::None || !r) return;
  if (set == Set::Portrait) {
    r->SetAnchors(Vec2{0.5f, 0}, Vec2{0.5f, 0});
    r->SetPivot(Vec2{0.5f, 0});
    r->SetSizeDelta(Vec2{1136, 1136});
    r->SetAnchoredPosition(Vec2{0, 0});
  } else {
    const int W = engine()->screenWidth();
    // At least 1, so the division below cannot be by zero.
    const int H = std::max(1, engine()->screenHeight());
    r->SetAnchors(Vec2{0, 0}, Vec2{1, 0});
    r->SetPivot(Vec2{0.5f, 0});
    r->SetAnchoredPosition3D(Vec3{0, -180, 0});
    // The anchors already span the parent's width, so the x delta is 0. At 1920 by 1080 the height
    // is 1.777 times 1024, rounded down to 1820.
    r->SetSizeDelta(Vec2{0, std::floor(static_cast<float>(W) / static_cast<float>(H) * 1024.0f)});
  }
}

}  // namespace pel
