// Slider clamping and rounding, the fill and handle anchors, and the value from the pointer's place.
#include "platform/ui/widgets/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_math.h"
#include "platform/ui/ui_system.h"

namespace pel {

// Keeps one value inside a range and shows it through the anchors of two rects. Changes from code
// and from the pointer all end in Set, which clamps, returns if nothing changed, updates the
// visuals and then notifies if asked. A pointer position is turned into the track's space, then
// into a fraction of its length, then into a value. Drags count only between a press and its
// release, which pressed_ records; a copy starts unpressed.
Slider::Slider(const Slider& o)
    : ComponentT<Slider>(o), PointerDownHandler(), PointerUpHandler(), DragHandler(), interactable(o.interactable),
      direction(o.direction), fillRect(o.fillRect), handleRect(o.handleRect), onValueChanged(o.onValueChanged),
      onPointerUp(o.onPointerUp), min_(o.min_), max_(o.max_), whole_(o.whole_), value_(o.value_) {}

void Slider::RemapReferences(const CloneMap& map) {
  map.Remap(fillRect);
  map.Remap(handleRect);
  onValueChanged.Remap(map);
  onPointerUp.Remap(map);
}

float Slider::Clamp(float v) const {
  // NaN and both infinities fall to the minimum, since clamping cannot order a NaN.
  if (!std::isfinite(v)) v = min_;
  // The ends may be given in either order; std::clamp needs the lower one first.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) {
    // Rounding may step past an end that is not whole (max 0.5: 0.5 rounds to 1): take the nearest whole
    // number inside, or the minimum when the range holds none.
    v = std::round(v);
    if (v > hi) v = std::floor(hi);
    if (v < lo) v = std::ceil(lo);
    if (v < lo || v > hi) v = lo;
  }
  return v;
}

void Slider::Set(float v, bool notify) {
  const float c = Clamp(v);
  // Compares after clamping, so pushing past an end the value already sits on does not notify.
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0.0f;
  // Also works for a reversed range: from 10 down to 0, a value of 7.5 gives 0.25.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::SetMinValue(float v) {
  min_ = v;
  SetValue(value_);
  // Needed even when the value stays: 5 in 0..10 sits at 0.5, but at about 0.17 once the minimum
  // is 4.
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  SetValue(value_);
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool whole) {
  whole_ = whole;
  SetValue(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int a = axis();
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    // A reversed fill grows from the far end: 0.3 spans the anchors 0.7 to 1.
    if (reversed()) (a == 0 ? lo.x : lo.y) = 1.0f - n;
    else (a == 0 ? hi.x : hi.y) = n;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    const float at = reversed() ? 1.0f - n : n;
    (a == 0 ? lo.x : lo.y) = at;
    (a == 0 ? hi.x : hi.y) = at;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::SetFromPointer(Vec2 screen) {
  UiSystem* ui = UiSystem::Of(engine());
  if (!ui) return;
  const GameObject* track = gameObject();
  // Anchors are fractions of the parent, so measuring along that same parent puts the handle where
  // the pointer is.
  if (RectTransform* h = handleRect.Get(); h && h->gameObject()->parent()) track = h->gameObject()->parent();
  else if (RectTransform* f = fillRect.Get(); f && f->gameObject()->parent()) track = f->gameObject()->parent();
  const RectTransform* rt = RectTransform::Of(track);
  const auto inv = Invert(ui->LocalToScreen(*track));
  if (!rt || !inv) return;
  const Vec2 p = Apply(*inv, screen);
  const Rect2 r = rt->rect();
  const int a = axis();
  const float length = a == 0 ? r.width : r.height;
  if (length <= 0) return;
  // Lies outside 0..1 when the pointer leaves the track; SetNormalizedValue limits it.
  float n = ((a == 0 ? p.x - r.xMin() : p.y - r.yMin())) / length;
  if (reversed()) n = 1.0f - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!interactable) return;
  pressed_ = true;
  SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!interactable || !pressed_) return;
  SetFromPointer(e.position);
}

void Slider::OnPointerUp(PointerEventData& e) {
  (void)e;
  // The flag is cleared before listeners run, and a press is still reported if interactable went
  // off meanwhile.
  const bool was = pressed_;
  pressed_ = false;
  if (was) onPointerUp.Invoke();
}

}  // namespace pel
