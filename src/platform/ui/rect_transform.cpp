// Rect transform geometry: anchors and pivot against the parent's rect, the anchored position kept in
// step with the object's local position, offsets, and propagation of size changes to the children.
#include "platform/ui/rect_transform.h"

#include <typeinfo>

namespace pel {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// Each axis has its own weight and nothing is clamped, so a pivot outside 0..1 extrapolates past
// the anchors.
Vec2 LerpV(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

RectTransform* RectTransform::Of(const GameObject* object) {
  if (!object) return nullptr;
  // The registered extension is the fast path. The class is final, so an exact type match is
  // enough for the static_cast. If the extension is dead or of another type, the component search
  // below runs and registers what it finds for the next call.
  if (Component* ext = object->transformExtension())
    if (ext->alive() && typeid(*ext) == typeid(RectTransform)) return static_cast<RectTransform*>(ext);
  RectTransform* rt = object->GetComponent<RectTransform>();
  if (rt) const_cast<GameObject*>(object)->SetTransformExtension(rt);
  return rt;
}

RectTransform* RectTransform::Ensure(GameObject* object) {
  if (RectTransform* rt = Of(object)) return rt;
  return object->AddComponent<RectTransform>();
}

void RectTransform::OnAttached() {
  gameObject()->SetTransformExtension(this);
  // Only this object is placed here; the children follow when Awake applies with propagation.
  Apply(false);
}

void RectTransform::Awake() {
  gameObject()->SetTransformExtension(this);
  Apply(true);
}

void RectTransform::OnTransformParentChanged() { Apply(true); }

Vec2 RectTransform::ParentSize() const {
  const RectTransform* p = Of(gameObject()->parent());
  // Without a parent rect the size is zero, so the anchors add nothing and the rect's size is just
  // sizeDelta_. Otherwise rect() asks its own parent in turn, up the chain.
  return p ? p->rect().size() : Vec2{0, 0};
}

Vec2 RectTransform::ParentPivot() const {
  const RectTransform* p = Of(gameObject()->parent());
  return p ? p->pivot_ : Vec2{0.5f, 0.5f};
}

Vec2 RectTransform::AnchorReference(Vec2 parentSize, Vec2 parentPivot) const {
  // The result is measured from the parent's pivot. For a parent 200 wide with pivot 0.5, anchors
  // 0 to 1 and an own pivot of 0.25, x is 200 * (0.25 - 0.5) = -50.
  return Mul(parentSize, LerpV(anchorMin_, anchorMax_, pivot_) - parentPivot);
}

void RectTransform::SyncFromLocal() const {
  const Vec3 local = gameObject()->localPosition();
  // A local position equal to the one last written means nobody else moved the object, so
  // anchored_ still holds.
  if (wroteLocal_ && local == writtenLocal_) return;
  // The conversion uses the current anchors and pivot, so setters must sync before changing them;
  // otherwise an outside move would be translated against the wrong reference.
  const Vec2 ref = AnchorReference(ParentSize(), ParentPivot());
  anchored_ = {local.x - ref.x, local.y - ref.y, local.z};
  writtenLocal_ = local;
  wroteLocal_ = true;
}

void RectTransform::Apply(bool propagate) {
  if (!gameObject()) return;
  SyncFromLocal();
  const Vec2 ref = AnchorReference(ParentSize(), ParentPivot());
  const Vec3 local{ref.x + anchored_.x, ref.y + anchored_.y, anchored_.z};
  gameObject()->SetLocalPosition(local);
  writtenLocal_ = local;
  wroteLocal_ = true;
  if (!propagate) return;
  const Vec2 size = rect().size();
  // The children's places depend on this rect's size and pivot, not on where it stands, so a mere
  // move stops here.
  if (size == lastSize_ && pivot_ == lastPivot_) return;
  lastSize_ = size;
  lastPivot_ = pivot_;
  for (const auto& child : gameObject()->children())
    if (RectTransform* rt = Of(child.get())) rt->Apply(true);
}

void RectTransform::Refresh() { Apply(true); }

// Does the work of Apply without visiting the children. It still records the size and pivot as
// handed down, so a later Apply(true) with the same values skips them; the caller has to lay them
// out with the returned size.
Vec2 RectTransform::ApplyAgainst(Vec2 ps, Vec2 pp) {
  const Vec3 local = gameObject()->localPosition();
  if (!wroteLocal_ || !(local == writtenLocal_)) {
    const Vec2 ref = AnchorReference(ps, pp);
    anchored_ = {local.x - ref.x, local.y - ref.y, local.z};
  }
  const Vec2 ref = AnchorReference(ps, pp);
  const Vec3 next{ref.x + anchored_.x, ref.y + anchored_.y, anchored_.z};
  if (!(next == local)) gameObject()->SetLocalPosition(next);
  writtenLocal_ = next;
  wroteLocal_ = true;
  const Vec2 size = Mul(ps, anchorMax_ - anchorMin_) + sizeDelta_;
  lastSize_ = size;
  lastPivot_ = pivot_;
  return size;
}

void RectTransform::SetPlacement(Vec2 aMin, Vec2 aMax, Vec2 size, Vec3 anchored) {
  SyncFromLocal();
  // Comparing after the sync means a position written from outside counts as a difference and is
  // overwritten.
  if (aMin == anchorMin_ && aMax == anchorMax_ && size == sizeDelta_ && anchored == anchored_) return;
  anchorMin_ = aMin;
  anchorMax_ = aMax;
  sizeDelta_ = size;
  anchored_ = anchored;
  Apply(true);
}

Vec3 RectTransform::anchoredPosition3D() const {
  SyncFromLocal();
  return anchored_;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }

Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + Mul(sizeDelta_, Vec2{1.0f - pivot_.x, 1.0f - pivot_.y});
}

Rect2 RectTransform::rect() const {
  const Vec2 ps = gameObject() ? ParentSize() : Vec2{0, 0};
  const Vec2 size = Mul(ps, anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetAnchorMin(Vec2 v) {
  SyncFromLocal();
  anchorMin_ = v;
  Apply(true);
}

void RectTransform::SetAnchorMax(Vec2 v) {
  SyncFromLocal();
  anchorMax_ = v;
  Apply(true);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  SyncFromLocal();
  anchorMin_ = min;
  anchorMax_ = max;
  Apply(true);
}

void RectTransform::SetPivot(Vec2 v) {
  SyncFromLocal();
  pivot_ = v;
  Apply(true);
}

void RectTransform::SetSizeDelta(Vec2 v) {
  SyncFromLocal();
  sizeDelta_ = v;
  Apply(true);
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  SyncFromLocal();
  anchored_.x = v.x;
  anchored_.y = v.y;
  // Moving changes neither size nor pivot, so the children's local positions remain right and need
  // no propagation.
  Apply(false);
}

void RectTransform::SetAnchoredPosition3D(Vec3 v) {
  SyncFromLocal();
  anchored_ = v;
  Apply(false);
}

void RectTransform::SetOffsetMin(Vec2 v) {
  SyncFromLocal();
  // The shift is taken from the old size and position, so it must be computed before either
  // changes. The opposite corner stays put: with size 100, pivot 0.5 and position 0, moving the
  // minimum from -50 to -30 gives size 80 and position 10, leaving the maximum at 50.
  const Vec2 offset = v - (anchoredPosition() - Mul(sizeDelta_, pivot_));
  sizeDelta_ = sizeDelta_ - offset;
  const Vec2 move = Mul(offset, Vec2{1.0f - pivot_.x, 1.0f - pivot_.y});
  anchored_.x += move.x;
  anchored_.y += move.y;
  Apply(true);
}

void RectTransform::SetOffsetMax(Vec2 v) {
  SyncFromLocal();
  // Mirrors SetOffsetMin with the minimum corner fixed: from the same start, moving the maximum
  // from 50 to 70 gives size 120 and position 10, and the minimum stays at -50.
  const Vec2 offset = v - (anchoredPosition() + Mul(sizeDelta_, Vec2{1.0f - pivot_.x, 1.0f - pivot_.y}));
  sizeDelta_ = sizeDelta_ + offset;
  const Vec2 move = Mul(offset, pivot_);
  anchored_.x += move.x;
  anchored_.y += move.y;
  Apply(true);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  SyncFromLocal();
  const Vec2 ps = ParentSize();
  // The stretched part is subtracted: in a parent 400 wide with anchors 0 to 1, a width of 300
  // stores -100. The rect still stretches if the parent is resized later.
  if (axis == 0)
    sizeDelta_.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
  Apply(true);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  const Rect2 r = rect();
  const GameObject* o = gameObject();
  // The rect's origin is the pivot, which is also the object's local origin, so its corners can be
  // transformed directly.
  out[0] = o->TransformPoint({r.xMin(), r.yMin(), 0});
  out[1] = o->TransformPoint({r.xMin(), r.yMax(), 0});
  out[2] = o->TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = o->TransformPoint({r.xMax(), r.yMin(), 0});
}

}  // namespace pel
