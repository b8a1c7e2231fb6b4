// The slider: a value between a minimum and a maximum (optionally whole numbers), always clamped, shown
// by a fill rect and a handle whose anchors follow the value. A press or drag on it sets the value from
// the pointer's place along its track (the handle's parent, else the fill's parent, else the slider);
// every real change notifies, also from code, except through the "without notify" setter. The release
// of a press on the slider is observable (onPointerUp). Not responsible for how the parts look.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace pel {

class Slider final : public ComponentT<Slider>, public PointerDownHandler, public PointerUpHandler,
                     public DragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Slider() = default;
  Slider(const Slider& other);

  bool interactable = true;
  Direction direction = Direction::LeftToRight;
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  UiEvent<float> onValueChanged;
  UiEvent<> onPointerUp;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // 0 at the minimum, 1 at the maximum.
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Changing the range or the whole-number rule re-clamps the value (notifying when it changes).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool whole);

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  // The fill and handle follow the value from the start (a builder sets them after adding the slider).
  void Awake() override { UpdateVisuals(); }
  void Start() override { UpdateVisuals(); }
  void RemapReferences(const CloneMap& map) override;

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void SetFromPointer(Vec2 screen);
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  float min_ = 0.0f, max_ = 1.0f;
  bool whole_ = false;
  float value_ = 0.0f;
  bool pressed_ = false;
};

}  // namespace pel
