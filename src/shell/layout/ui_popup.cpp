// The portrait/landscape application of UIPopup.
#include "shell/layout/ui_popup.h"

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace pel {

// Picks the scale of the orientation's set, then, with stretch on, derives the rect offsets from
// the screen size and whatever local scale the object has by then.
void UIPopup::ApplyStretch(RectTransform& rect, Vec3 s, int W, int H) {
  if (s == Vec3{1, 1, 1}) {
    rect.SetOffsetMax(Vec2{0, 0});
    rect.SetOffsetMin(Vec2{0, 0});
    return;
  }
  rect.SetOffsetMax(Vec2{s.y * static_cast<float>(H), s.x * static_cast<float>(W)});
  rect.SetOffsetMin(Vec2{-s.y * static_cast<float>(H), -s.x * static_cast<float>(W)});
}

void UIPopup::ApplyOrientation(ScreenOrientation o) {
  const Set set = Strict(o);
  if (set == Set::None) return;
  // Comes before the stretch step, which reads the scale back from the object; with doUpdateScale
  // off, the scale already there is used.
  if (doUpdateScale) gameObject()->SetLocalScale(set == Set::Landscape ? LandscapeScale : PortraitScale);
  if (doEnableStretch)
    if (RectTransform* r = rectTransform())
      ApplyStretch(*r, gameObject()->localScale(), engine()->screenWidth(), engine()->screenHeight());
}

}  // namespace pel
