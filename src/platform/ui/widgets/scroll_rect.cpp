// Scroll view motion: bounds of the view and the content in the view's space, the offset back inside the
// edges, the rubber band, inertia and spring back per frame (real time), wheel steps, normalised
// positions and snapping.
#include "platform/ui/widgets/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/ui/ui_math.h"
#include "platform/ui/ui_system.h"

namespace pel {

namespace {

// How far an over-stretch of `overStretch` shows while dragging: less and less as it grows.
float RubberDelta(float overStretch, float viewSize) {
  // An empty view has no size to scale the pull by, and returning here avoids the division by
  // zero.
  if (viewSize <= 0) return 0;
  // The result keeps the sign of the stretch and nears viewSize without reaching it: in a view of
  // 200, a stretch of 100 gives 1 - 1/1.275, about 0.216, so some 43 units show.
  return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` over about `smoothTime` seconds (velocity kept between calls).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) by a polynomial, which keeps the step stable for long frames as well.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step crossed the target, or started on it and did not rise above it. The result
  // is then the target itself, with velocity 0, so the spring cannot swing back.
  if ((target - current > 0) == (out > target)) {  // never past the target
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

// Returns a reference, so the per-axis loops can write through it; an axis other than 0 means y.
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// Copies the settings and listeners only. Drag, velocity, running snap and remembered bounds start
// from their defaults, so the copy is at rest and its first LateUpdate records a state without
// notifying.
ScrollRectBase::ScrollRectBase(const ScrollRectBase& o)
    : Component(o), BeginDragHandler(), DragHandler(), EndDragHandler(), ScrollHandler(), content(o.content),
      viewport(o.viewport), horizontal(o.horizontal), vertical(o.vertical), movementType(o.movementType),
      elasticity(o.elasticity), inertia(o.inertia), decelerationRate(o.decelerationRate),
      scrollSensitivity(o.scrollSensitivity), snapToChildren(o.snapToChildren), snapDuration(o.snapDuration),
      onValueChanged(o.onValueChanged) {}

void ScrollRectBase::RemapReferences(const CloneMap& map) {
  map.Remap(content);
  map.Remap(viewport);
  onValueChanged.Remap(map);
}

RectTransform* ScrollRectBase::viewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return RectTransform::Of(gameObject());
}

// Both bounds functions answer in the view's local space, which is what lets CalculateOffset
// compare them directly.
ScrollRectBase::Bounds ScrollRectBase::ViewBounds() const {
  const RectTransform* v = viewRect();
  if (!v) return {};
  const Rect2 r = v->rect();
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

// Takes the content's corners through screen space into the view's. All four are needed because a
// rotated or scaled content has its extremes at different corners.
ScrollRectBase::Bounds ScrollRectBase::ContentBounds() const {
  const RectTransform* c = content.Get();
  const RectTransform* v = viewRect();
  UiSystem* ui = UiSystem::Of(engine());
  if (!c || !v || !ui) return {};
  const auto toView = Invert(ui->LocalToScreen(*v->gameObject()));
  if (!toView) return {};
  const Affine2D m = Multiply(*toView, ui->LocalToScreen(*c->gameObject()));
  const Rect2 r = c->rect();
  const Vec2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  Bounds b{Apply(m, corners[0]), Apply(m, corners[0])};
  for (const Vec2& p : corners) {
    const Vec2 q = Apply(m, p);
    b.min = {std::min(b.min.x, q.x), std::min(b.min.y, q.y)};
    b.max = {std::max(b.max.x, q.x), std::max(b.max.y, q.y)};
  }
  // A content smaller than the view counts as the view's size, grown around the content's pivot.
  const Bounds view = ViewBounds();
  const Vec2 pivot = c->pivot();
  // With a view of 0..100 and a content at 20..80 with pivot 0.5, the excess of 40 is split into
  // 20 on each side, giving 0..100. With pivot 1 all of it goes below the minimum.
  for (int a = 0; a < 2; ++a) {
    const float excess = At(view.size(), a) - At(b.size(), a);
    if (excess > 0) {
      At(b.min, a) -= excess * At(pivot, a);
      At(b.max, a) += excess * (1.0f - At(pivot, a));
    }
  }
  return b;
}

// Tests where the content would lie after `delta`, without moving it. `delta` is in
// anchored-position units yet is added straight to view-space bounds, so both spaces need the same
// scale and rotation. Rounding aside, ContentBounds is never smaller than the view, so at most one
// edge per axis can show a gap.
Vec2 ScrollRectBase::CalculateOffset(Vec2 delta) const {
  Vec2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  const Bounds view = ViewBounds();
  const Bounds c = ContentBounds();
  if (horizontal) {
    // For a view of 0..100 and a content of -50..100, a delta of 70 puts the left edge at 20, so
    // the offset is -20 and the content ends at 0..150.
    const float lo = c.min.x + delta.x, hi = c.max.x + delta.x;
    if (lo > view.min.x) offset.x = view.min.x - lo;
    else if (hi < view.max.x) offset.x = view.max.x - hi;
  }
  if (vertical) {
    const float lo = c.min.y + delta.y, hi = c.max.y + delta.y;
    if (hi < view.max.y) offset.y = view.max.y - hi;
    else if (lo > view.min.y) offset.y = view.min.y - lo;
  }
  return offset;
}

// An axis switched off keeps its present coordinate whatever the caller asks, and an unchanged
// position is not written again.
void ScrollRectBase::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) position.x = c->anchoredPosition().x;
  if (!vertical) position.y = c->anchoredPosition().y;
  if (position != c->anchoredPosition()) c->SetAnchoredPosition(position);
}

// Not clamped: a content pulled past an edge reads below 0 or above 1. For a view of 0..100 and a
// content of -50..150, 100 units are hidden and 50 lie before the view, giving 0.5.
Vec2 ScrollRectBase::normalizedPosition() const {
  const Bounds view = ViewBounds();
  const Bounds c = ContentBounds();
  Vec2 out;
  for (int a = 0; a < 2; ++a) {
    const float hidden = At(c.size(), a) - At(view.size(), a);
    // Nothing is hidden, so there is no length to divide by; only the side the content was pushed
    // to decides.
    if (hidden <= 0) At(out, a) = At(view.min, a) > At(c.min, a) ? 1.0f : 0.0f;
    else At(out, a) = (At(view.min, a) - At(c.min, a)) / hidden;
  }
  return out;
}

void ScrollRectBase::SetNormalizedPosition(Vec2 position) {
  SetNormalizedAxis(0, position.x);
  SetNormalizedAxis(1, position.y);
}

// The inverse of normalizedPosition for one axis. With 100 units hidden and the view starting at
// 0, a value of 0.25 wants the content's minimum at -25; from -50 that is a move of +25. Values
// outside 0..1 are accepted and place the content past its edge.
void ScrollRectBase::SetNormalizedAxis(int axis, float value) {
  RectTransform* c = content.Get();
  if (!c || !std::isfinite(value)) return;
  const Bounds view = ViewBounds();
  const Bounds b = ContentBounds();
  const float hidden = At(b.size(), axis) - At(view.size(), axis);
  const float wantMin = At(view.min, axis) - value * hidden;
  Vec2 pos = c->anchoredPosition();
  const float move = wantMin - At(b.min, axis);
  if (std::fabs(move) < 0.0001f) return;
  At(pos, axis) += move;
  // A snap still running would write its own position on its next step and undo this one.
  snap_.Kill();
  // Code sets the place on an axis that is switched off too (the drag and wheel never move it).
  c->SetAnchoredPosition(pos);
  At(velocity_, axis) = 0;
}

// Ends coasting and snapping. A content lying past an edge can still spring back, because
// LateUpdate also acts on the offset.
void ScrollRectBase::StopMovement() {
  velocity_ = {0, 0};
  snap_.Kill();
}

// The parent's space is used because it stays put while the content moves; measured in the
// content's own space, the pointer would shift with each drag step.
bool ScrollRectBase::PointerInContentParent(Vec2 screen, Vec2& out) const {
  const RectTransform* c = content.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!c || !ui || !c->gameObject()->parent()) return false;
  const auto inv = Invert(ui->LocalToScreen(*c->gameObject()->parent()));
  if (!inv) return false;
  out = Apply(*inv, screen);
  return true;
}

void ScrollRectBase::OnBeginDrag(PointerEventData& e) {
  // The first pointer owns the drag; a second one cannot restart it.
  if (!content || dragging_) return;
  if (!PointerInContentParent(e.position, pointerStart_)) return;
  dragging_ = true;
  dragPointer_ = e.pointerId;
  contentStart_ = content->anchoredPosition();
  velocity_ = {0, 0};
  snap_.Kill();
}

void ScrollRectBase::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.pointerId != dragPointer_ || !content) return;
  Vec2 local;
  if (!PointerInContentParent(e.position, local)) return;
  // Always counted from the start of the drag, not from the last step, so the rubber band's
  // damping does not pile up from event to event.
  Vec2 position = contentStart_ + (local - pointerStart_);
  // The bounds are those of the present position, so the wanted position is passed as a difference
  // from it.
  const Vec2 offset = CalculateOffset(position - content->anchoredPosition());
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    const Bounds view = ViewBounds();
    // The position now sits on the edge and part of the stretch is given back. Dragged 100 past
    // the edge of a 200 view, the offset is -100 and the content shows about 43 past it.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
  }
  SetContentAnchoredPosition(position);
}

// velocity_ is left as measured, for LateUpdate to coast on. wasMoving_ arms the snap to a child;
// the wheel does not set it, so wheel steps alone never start that snap.
void ScrollRectBase::OnEndDrag(PointerEventData& e) {
  if (e.pointerId != dragPointer_) return;
  dragging_ = false;
  dragPointer_ = -1;
  wasMoving_ = true;
}

void ScrollRectBase::OnScroll(PointerEventData& e) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vec2 delta = e.scrollDelta;
  delta.y = -delta.y;
  // One axis only: the wheel's main direction drives it.
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  snap_.Kill();
  Vec2 position = c->anchoredPosition() + delta * scrollSensitivity;
  // Only clamped movement is cut here; an elastic content may step past its edge and is pulled
  // back in LateUpdate.
  if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - c->anchoredPosition());
  SetContentAnchoredPosition(position);
}

// The order matters: move the content, measure the drag's velocity against last frame's position,
// start a snap once at rest, then compare with the last frame and notify.
void ScrollRectBase::LateUpdate() {
  RectTransform* c = content.Get();
  Engine* eng = engine();
  if (!c || !eng) return;
  const float dt = static_cast<float>(MicrosToSeconds(eng->unscaledDeltaTime()));
  // Offsets below a hundredth of a unit are the rounding of the bounds, not a place to spring back from
  // (left in, a content resting on its edge would be moved and notified in every frame).
  Vec2 offset = CalculateOffset({0, 0});
  if (std::fabs(offset.x) < 0.01f) offset.x = 0;
  if (std::fabs(offset.y) < 0.01f) offset.y = 0;
  const bool snapping = snap_.alive();
  // While a pointer or a snap drives the content, the spring and inertia keep out, or two sources
  // would write the position in one frame.
  if (!dragging_ && !snapping && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0}) && dt > 0) {
    Vec2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      // Chosen per axis, so one axis can spring back while the other still coasts.
      if (movementType == MovementType::Elastic && At(offset, a) != 0) {
        float speed = At(velocity_, a);
        const float target = At(position, a) + At(offset, a);
        At(position, a) = SmoothDamp(At(position, a), target, speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        // The spring ends on the edge itself: left to approach it, the content would creep by ever
        // smaller steps and notify a move in every frame.
        if (speed == 0 && std::fabs(target - At(position, a)) < 0.5f) At(position, a) = target;
        At(velocity_, a) = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 falls to about 367 after half a second and 135 after one.
        At(velocity_, a) *= std::pow(decelerationRate, dt);
        // Decay alone would never reach zero, and the rest test below needs exactly zero.
        if (std::fabs(At(velocity_, a)) < 1) At(velocity_, a) = 0;
        At(position, a) += At(velocity_, a) * dt;
      } else {
        At(velocity_, a) = 0;
      }
    }
    // Stops coasting at the edge, and also brings a content left outside by a change of size back
    // in one step.
    if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    const Vec2 now = (c->anchoredPosition() - prevPosition_) * (1.0f / dt);
    // Blends in the newest speed by time: a frame of 0.02 s counts for a fifth, one of 0.1 s or
    // longer replaces the old value. Holding still before the release therefore fades the throw.
    const float k = std::min(1.0f, dt * 10.0f);
    velocity_ = velocity_ + (now - velocity_) * k;
  }
  // `offset` dates from the start of this frame, so a spring that has just landed counts as at
  // rest from the next one. Clearing the flag gives one snap per release.
  if (!dragging_ && !snapping && wasMoving_ && velocity_ == Vec2{0, 0} && offset == Vec2{0, 0}) {
    wasMoving_ = false;
    if (snapToChildren) SnapToNearestChild();
  }
  const Bounds view = ViewBounds(), cb = ContentBounds();
  const Vec2 pos = c->anchoredPosition();
  if (havePrev_ && (pos != prevPosition_ || !(view == prevView_) || !(cb == prevContent_))) {
    // A listener may destroy this component; the handle tells, before any member is touched again.
    const Handle<Component> self(this);
    onValueChanged.Invoke(normalizedPosition());
    if (!self) return;
  }
  havePrev_ = true;
  // Stores the position from before the listeners ran, so a move made by one of them is noticed in
  // the next frame.
  prevPosition_ = pos;
  prevView_ = view;
  prevContent_ = cb;
}

void ScrollRectBase::OnDisable() {
  dragging_ = false;
  dragPointer_ = -1;
  velocity_ = {0, 0};
  snap_.Kill();
}

void ScrollRectBase::SnapTo(const RectTransform* item, double duration) {
  RectTransform* c = content.Get();
  const RectTransform* v = viewRect();
  UiSystem* ui = UiSystem::Of(engine());
  if (!c || !v || !item || !ui) return;
  const auto toView = Invert(ui->LocalToScreen(*v->gameObject()));
  if (!toView) return;
  const Vec2 itemCentre = Apply(Multiply(*toView, ui->LocalToScreen(*item->gameObject())), item->rect().center());
  const Bounds view = ViewBounds();
  Vec2 delta = (view.min + view.max) * 0.5f - itemCentre;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  // Near an end the item stops short of the centre: with a view of 0..100, a content of 0..300 and
  // an item centred at 20, the wanted 30 is cancelled by an offset of -30.
  delta = delta + CalculateOffset(delta);
  const Vec2 from = c->anchoredPosition();
  const Vec2 to = from + delta;
  // Leftover velocity would carry the content away from the item once the snap ends.
  StopMovement();
  if (duration <= 0) {
    SetContentAnchoredPosition(to);
    return;
  }
  // The tween holds a handle, not a bare pointer, so a step that comes after the component is gone
  // does nothing. Both ends are fixed now; an item that moves later is not followed.
  Handle<ScrollRectBase> self(this);
  snap_ = TweenFloat(this, 0.0f, 1.0f, duration, [self, from, to](float t) {
    if (ScrollRectBase* s = self.Get()) s->SetContentAnchoredPosition(from + (to - from) * t);
  });
}

void ScrollRectBase::SnapToNearestChild() {
  RectTransform* c = content.Get();
  const RectTransform* v = viewRect();
  UiSystem* ui = UiSystem::Of(engine());
  if (!c || !v || !ui) return;
  const auto toView = Invert(ui->LocalToScreen(*v->gameObject()));
  if (!toView) return;
  const Bounds view = ViewBounds();
  const Vec2 centre = (view.min + view.max) * 0.5f;
  const RectTransform* best = nullptr;
  float bestDist = std::numeric_limits<float>::max();
  for (const auto& child : c->gameObject()->children()) {
    if (!child->activeSelf() || !child->alive()) continue;
    const RectTransform* rt = RectTransform::Of(child.get());
    if (!rt) continue;
    Vec2 d = Apply(Multiply(*toView, ui->LocalToScreen(*child)), rt->rect().center()) - centre;
    // Distance on a locked axis cannot be scrolled away, so it must not influence the choice.
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    const float dist = d.x * d.x + d.y * d.y;
    // Squared distances are enough for comparing, and on a tie the earlier child wins.
    if (dist < bestDist) {
      bestDist = dist;
      best = rt;
    }
  }
  if (best) SnapTo(best, snapDuration);
}

}  // namespace pel
