// 2D affine helpers for the UI: composing the transform chain (scale, then rotate about z, then
// translate), applying and inverting it. Uses the draw layer's Affine2D value type. Not responsible for
// rect geometry (rect_transform.h) or the camera (camera.h).
#pragma once

#include <cmath>
#include <optional>

#include "platform/engine/vec.h"
#include "platform/render/text_layout.h"

namespace pel {

// a*b: apply b first, then a.
inline Affine2D Multiply(const Affine2D& a, const Affine2D& b) {
  return Affine2D{a.a * b.a + a.c * b.b, a.b * b.a + a.d * b.b, a.a * b.c + a.c * b.d,
                  a.b * b.c + a.d * b.d, a.a * b.tx + a.c * b.ty + a.tx, a.b * b.tx + a.d * b.ty + a.ty};
}

inline Vec2 Apply(const Affine2D& m, Vec2 p) { return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty}; }

// The inverse, or nothing when the map is degenerate (a zero scale): such a rect covers no point.
inline std::optional<Affine2D> Invert(const Affine2D& m) {
  const float det = m.a * m.d - m.b * m.c;
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  const float id = 1.0f / det;
  Affine2D r{m.d * id, -m.b * id, -m.c * id, m.a * id, 0, 0};
  r.tx = -(r.a * m.tx + r.c * m.ty);
  r.ty = -(r.b * m.tx + r.d * m.ty);
  return r;
}

// Local -> parent map of an object: scale, then rotate by `degrees` about z, then translate.
inline Affine2D LocalToParent(Vec3 position, float degrees, Vec3 scale) {
  // Unturned objects (most of them) skip the trigonometry: cos(±0) = 1 and sin(±0) = ±0 exactly.
  const float rad = degrees * 3.14159265358979323846f / 180.0f;
  const float cs = degrees == 0.0f ? 1.0f : std::cos(rad), sn = degrees == 0.0f ? rad : std::sin(rad);
  return Affine2D{cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
}

}  // namespace pel
