// The "came into view" watcher (came_into_view.h).
#include "platform/ui/widgets/came_into_view.h"

#include <algorithm>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/ui/canvas.h"
#include "platform/ui/clipper.h"
#include "platform/ui/rect_transform.h"

namespace pel {
namespace {

// The object's own-rect -> world map (the chain's scale, turn and place).
Affine2D ToWorld(const GameObject& o) {
  const Vec3 origin = o.TransformPoint({0, 0, 0});
  const Vec3 ex = o.TransformPoint({1, 0, 0});
  const Vec3 ey = o.TransformPoint({0, 1, 0});
  return Affine2D{ex.x - origin.x, ex.y - origin.y, ey.x - origin.x, ey.y - origin.y, origin.x, origin.y};
}

// The world-space bounds of a rect transform's rect.
ScreenClip BoundsOf(const RectTransform& rt) {
  Vec3 c[4];
  rt.GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return ScreenClip::Of(RectF{x0, y0, x1 - x0, y1 - y0});
}

// Overlapping by more than a thousandth of `a`'s size on both axes: a rect that only touches an edge (up to
// the rounding of the transform chain) is not in view.
bool Overlaps(const RectF& a, const RectF& b) {
  const float ex = a.w * 1e-3f, ey = a.h * 1e-3f;
  return a.x + ex < b.x + b.w && b.x + ex < a.x + a.w && a.y + ey < b.y + b.h && b.y + ey < a.y + a.h;
}

// The visible area for the children of `parent`: its clippers' and its ancestors' areas within the root
// canvas's rect (nothing without a root canvas).
std::optional<RectF> VisibleAreaBelow(const GameObject& parent) {
  ScreenClip visible;
  for (const GameObject* o = &parent; o != nullptr; o = o->parent()) {
    const RectTransform* rt = RectTransform::Of(o);
    for (Clipper* clipper : o->GetComponents<Clipper>()) {
      const auto* component = dynamic_cast<const Component*>(clipper);
      if (component == nullptr || !component->enabled() || rt == nullptr) continue;
      if (std::optional<RectF> area = clipper->ClipArea(ToWorld(*o), rt->rect()))
        visible = visible.Intersect(ScreenClip::Of(*area));
    }
    const Canvas* canvas = o->GetComponent<Canvas>();
    if (canvas != nullptr && canvas->isRootCanvas()) {
      if (rt != nullptr) visible = visible.Intersect(BoundsOf(*rt));
      return visible.area;
    }
  }
  return std::nullopt;
}

// Siblings share their parent's area: it is worked out once a frame for a list of many watched items.
struct AreaCache {
  const Engine* engine = nullptr;
  std::int64_t frame = -2;
  Handle<GameObject> parent;
  std::optional<RectF> area;
};

}  // namespace

bool CameIntoView::IsInView(const GameObject& object) {
  const RectTransform* own = RectTransform::Of(&object);
  GameObject* parent = object.parent();
  if (own == nullptr || parent == nullptr) return false;
  static AreaCache cache;
  const Engine* engine = object.engine();
  const std::int64_t frame = engine ? engine->frameCount() : -1;
  if (engine == nullptr || cache.engine != engine || cache.frame != frame || cache.parent.Get() != parent) {
    cache = AreaCache{engine, frame, Handle<GameObject>(parent), VisibleAreaBelow(*parent)};
  }
  if (!cache.area) return false;
  const ScreenClip mine = BoundsOf(*own);
  return mine.area.w > 0 && mine.area.h > 0 && cache.area->w > 0 && cache.area->h > 0 &&
         Overlaps(mine.area, *cache.area);
}

void CameIntoView::LateUpdate() {
  if (fired_ || !IsInView(*gameObject())) return;
  fired_ = true;
  SetEnabled(false);
  onCameIntoView.Invoke();
}

}  // namespace pel
