// Screen clip areas: conversion to the draw list's pixel clip, and the rect mask's area.
#include "platform/ui/clipper.h"

#include <cmath>

#include "platform/ui/ui_math.h"

namespace pel {

ClipRect ScreenClip::ToDrawClip(int targetHeight) const {
  if (!on) return ClipRect::Full();
  // Pixel column i is drawn when its centre i + 0.5 lies in [x, x + w): i from ceil(x - 0.5) on.
  const auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
  const int x0 = first(area.x), x1 = first(area.x + area.w);
  // Rows count from the top in the draw list: the area's top edge is targetHeight - (y + h).
  const float top = static_cast<float>(targetHeight) - (area.y + area.h);
  const float bottom = static_cast<float>(targetHeight) - area.y;
  const int y0 = first(top), y1 = first(bottom);
  return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

std::optional<RectF> RectMask::ClipArea(const Affine2D& toScreen, const Rect2& rect) const {
  // A padding that shrinks the rect past nothing leaves an empty area at its centre.
  const float w = std::max(0.0f, rect.width + 2 * padding), h = std::max(0.0f, rect.height + 2 * padding);
  const float x = rect.center().x - w * 0.5f, y = rect.center().y - h * 0.5f;
  const Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  Vec2 lo = Apply(toScreen, corners[0]), hi = lo;
  for (const Vec2& c : corners) {
    const Vec2 p = Apply(toScreen, c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return RectF{lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
}

}  // namespace pel
