// The 2D-plus-depth affine map of an object's transform: scale, then turn about z, then translate, with z
// scaled and offset on its own. x' = a x + c y + tx, y' = b x + d y + ty, z' = sz z + tz. The scene objects'
// world positions and the contact shapes compose it the same way, parent first.
#pragma once

#include <cmath>

#include "platform/engine/vec.h"

namespace pel {

struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;

  Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }

  // The inverse map; a map that squashes x/y (or z) to nothing gives 0 on those axes.
  Vec3 ApplyInverse(Vec3 p) const {
    const float det = a * d - b * c;
    const float x = p.x - tx, y = p.y - ty;
    if (det == 0.0f) return {0, 0, sz == 0.0f ? 0.0f : (p.z - tz) / sz};
    return {(d * x - c * y) / det, (-b * x + a * y) / det, sz == 0.0f ? 0.0f : (p.z - tz) / sz};
  }

  // this * local (apply `local` first).
  Affine Then(const Affine& local) const {
    Affine r;
    r.a = a * local.a + c * local.b;
    r.b = b * local.a + d * local.b;
    r.c = a * local.c + c * local.d;
    r.d = b * local.c + d * local.d;
    r.tx = a * local.tx + c * local.ty + tx;
    r.ty = b * local.tx + d * local.ty + ty;
    r.sz = sz * local.sz;
    r.tz = sz * local.tz + tz;
    return r;
  }

  // Scale, then turn by `degrees` about z, then translate (the engine's transform order).
  static Affine Local(Vec3 position, float degrees, Vec3 scale) {
    constexpr float kPi = 3.14159265358979323846f;
    const float r = degrees * kPi / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    Affine m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    m.tx = position.x;
    m.ty = position.y;
    m.sz = scale.z;
    m.tz = position.z;
    return m;
  }
};

}  // namespace pel
