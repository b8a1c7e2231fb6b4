// The scroll view: moves a content rect inside a viewport by dragging (with inertia after the release),
// by the wheel and from code (normalised position 0..1 per axis, or snapped to an item), on the axes
// switched on. Movement past the content's edges is free, elastic (rubber band while dragging, springs
// back after) or clamped. Every frame in which the content moved (or the view or content changed size)
// it notifies the normalised position; other components on its object get the begin-drag too. Switched
// off (the component disabled) it neither drags nor moves. The content's size comes from whatever sizes
// it (a fitter over a layout group, usually). Clipping is the viewport's mask's job, not this one's.
//
// ScrollRectBase holds the behaviour; ScrollRect is the plain component. A component that changes how
// the content moves derives from ScrollRectBase (ComponentT<Derived, ScrollRectBase>) and overrides
// SetContentAnchoredPosition.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "platform/ui/ui_event.h"

namespace pel {

class ScrollRectBase : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler,
                       public ScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // null: the scroll view's own rect
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds the spring back takes, about
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 20.0f;  // canvas units per wheel step
  // After a release, once the content comes to rest, it slides to centre the content's nearest child.
  bool snapToChildren = false;
  double snapDuration = 0.2;
  UiEvent<Vec2> onValueChanged;

  // 0 = left / bottom, 1 = right / top; a content no larger than the view reads 0 (or 1 when pushed past
  // its start). Setting one moves the content there at once and stops any motion.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }
  Vec2 velocity() const { return velocity_; }
  void StopMovement();
  bool dragging() const { return dragging_; }
  // Moves the content so `item` (a rect inside it) is centred in the view on the axes switched on, kept
  // inside the content's edges unless movement is unrestricted; over `duration` seconds (0: at once).
  void SnapTo(const RectTransform* item, double duration = 0.0);

  // The one place the content moves: dragging, wheel, inertia, springs, snaps and code all come here.
  virtual void SetContentAnchoredPosition(Vec2 position);

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  ScrollRectBase() = default;
  ScrollRectBase(const ScrollRectBase& other);

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  RectTransform* viewRect() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  // How far the content must move, after moving by `delta`, to lie within its edges (0 when unrestricted).
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetNormalizedAxis(int axis, float value);
  // A screen point in the content's parent's space (false when there is none).
  bool PointerInContentParent(Vec2 screen, Vec2& out) const;
  void SnapToNearestChild();

  bool dragging_ = false;
  int dragPointer_ = -1;
  Vec2 pointerStart_, contentStart_;
  Vec2 velocity_;
  bool havePrev_ = false;
  bool wasMoving_ = false;
  Vec2 prevPosition_;
  Bounds prevView_, prevContent_;
  Tween snap_;
};

class ScrollRect final : public ComponentT<ScrollRect, ScrollRectBase> {};

}  // namespace pel
