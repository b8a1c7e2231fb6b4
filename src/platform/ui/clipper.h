// Clipping for the UI passes: a clipper is a component that limits where its subtree draws and where it
// can be hit to an area of the screen. The draw pass and hit testing ask every active, enabled clipper on
// the way down and intersect the areas (with the camera's viewport on top), so a new component clips by
// implementing the interface. The rect mask is the one that ships: its own rect's on-screen bounds.
// Not responsible for stencil-shaped masks (areas are axis-aligned screen rectangles).
#pragma once

#include <algorithm>
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/vec.h"
#include "platform/render/draw_list.h"
#include "platform/render/text_layout.h"
#include "platform/ui/rect_transform.h"

namespace pel {

// An area of the screen in pixels (origin bottom-left, y up), or no limit.
struct ScreenClip {
  bool on = false;
  RectF area;

  static ScreenClip Of(RectF r) { return ScreenClip{true, r}; }
  ScreenClip Intersect(const ScreenClip& o) const {
    if (!on) return o;
    if (!o.on) return *this;
    const float x0 = std::max(area.x, o.area.x), y0 = std::max(area.y, o.area.y);
    const float x1 = std::min(area.x + area.w, o.area.x + o.area.w);
    const float y1 = std::min(area.y + area.h, o.area.y + o.area.h);
    return Of(RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
  }
  // Points on the right and top edges are outside, as pixels whose centre lies there are not drawn.
  bool Contains(Vec2 p) const {
    return !on || (p.x >= area.x && p.x < area.x + area.w && p.y >= area.y && p.y < area.y + area.h);
  }
  // The draw-list clip (pixels, y down) of a target `targetHeight` high: the pixels whose centre lies inside.
  ClipRect ToDrawClip(int targetHeight) const;
};

// Implemented by components that clip their subtree (the object itself and everything below it).
class Clipper {
 public:
  virtual ~Clipper() = default;
  // The screen area the subtree is limited to, given the object's own-rect -> screen map (pixels, y up) and
  // its rect; nothing when it does not limit at the moment.
  virtual std::optional<RectF> ClipArea(const Affine2D& toScreen, const Rect2& rect) const = 0;
};

// Clips its subtree to its own rect (the rect's axis-aligned bounds on screen when turned), grown by
// `padding` canvas units on every side (negative shrinks). Scroll views and panels use it.
class RectMask final : public ComponentT<RectMask>, public Clipper {
 public:
  float padding = 0.0f;
  std::optional<RectF> ClipArea(const Affine2D& toScreen, const Rect2& rect) const override;
  void OnAttached() override { RectTransform::Ensure(gameObject()); }
};

}  // namespace pel
