// World boxes through the transform chain and the separating-axis overlap test.
#include "platform/physics/box_shape.h"

#include <algorithm>
#include <cmath>

namespace pel {

namespace {

float Dot(Vec2 p, Vec2 q) { return p.x * q.x + p.y * q.y; }
float Cross(Vec2 p, Vec2 q) { return p.x * q.y - p.y * q.x; }

// Overlap of the two shapes' projections on the unit axis n.
float OverlapOn(const WorldBox& a, const WorldBox& b, Vec2 n) {
  const float ra = std::fabs(Dot(a.halfU, n)) + std::fabs(Dot(a.halfV, n));
  const float rb = std::fabs(Dot(b.halfU, n)) + std::fabs(Dot(b.halfV, n));
  return ra + rb - std::fabs(Dot(b.centre - a.centre, n));
}

}  // namespace

WorldMap WorldMapOf(const GameObject& object) {
  // Walk up once, then compose root first.
  const GameObject* chain[64];
  int n = 0;
  WorldMap m;
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (n == 64) {  // deeper than any real tree: compose what is above the part collected so far
      WorldMap above = WorldMapOf(*o);
      m = above;
      break;
    }
    chain[n++] = o;
  }
  for (int i = n - 1; i >= 0; --i)
    m = m.Then(Affine::Local(chain[i]->localPosition(), chain[i]->localRotationZ(), chain[i]->localScale()));
  return m;
}

WorldBox WorldBox::Make(const WorldMap& m, Vec3 center, Vec3 size) {
  WorldBox w;
  const Vec3 c = m.Apply(center);
  w.centre = {c.x, c.y};
  w.halfU = {m.a * size.x * 0.5f, m.b * size.x * 0.5f};
  w.halfV = {m.c * size.y * 0.5f, m.d * size.y * 0.5f};
  const float z0 = m.sz * (center.z - size.z * 0.5f) + m.tz;
  const float z1 = m.sz * (center.z + size.z * 0.5f) + m.tz;
  w.zMin = std::min(z0, z1);
  w.zMax = std::max(z0, z1);
  const float ex = std::fabs(w.halfU.x) + std::fabs(w.halfV.x);
  const float ey = std::fabs(w.halfU.y) + std::fabs(w.halfV.y);
  w.minX = w.centre.x - ex;
  w.maxX = w.centre.x + ex;
  w.minY = w.centre.y - ey;
  w.maxY = w.centre.y + ey;
  return w;
}

bool WorldBox::HasArea() const { return std::fabs(Cross(halfU, halfV)) > 1e-12f; }

bool WorldBox::ContainsXY(Vec2 p) const { return ContainsXY(p, HalfSquare::Whole); }

bool WorldBox::ContainsXY(Vec2 p, HalfSquare cut) const {
  // p = centre + s * halfU + t * halfV; inside when |s| <= 1 and |t| <= 1.
  const float det = Cross(halfU, halfV);
  if (std::fabs(det) <= 1e-12f) return false;
  const Vec2 q = p - centre;
  const float s = Cross(q, halfV) / det;
  const float t = Cross(halfU, q) / det;
  return std::fabs(s) <= 1.0f && std::fabs(t) <= 1.0f && InHalfSquare(cut, s, t);
}

std::optional<float> OverlapDepth(const WorldBox& a, const WorldBox& b) {
  if (!a.HasArea() || !b.HasArea()) return std::nullopt;
  float depth = std::min(a.zMax, b.zMax) - std::max(a.zMin, b.zMin);
  for (const Vec2 e : {a.halfU, a.halfV, b.halfU, b.halfV}) {
    const float len = std::sqrt(Dot(e, e));
    const Vec2 n{-e.y / len, e.x / len};
    depth = std::min(depth, OverlapOn(a, b, n));
  }
  return depth;
}

bool InContact(const WorldBox& a, const WorldBox& b) {
  const std::optional<float> d = OverlapDepth(a, b);
  return d && *d > kContactSlop;
}

}  // namespace pel
