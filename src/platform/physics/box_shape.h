// The world shape of a box collider and the overlap rule between two of them. The object's transform
// chain (scale, turn about z, translation, depth) maps the box to a parallelogram in x/y with a depth
// range; two shapes are in contact only when they overlap by more than kContactSlop on every separating
// axis (the edge normals of both parallelograms and the depth axis), so boxes that merely touch are not
// in contact. Pure arithmetic; not responsible for pairs or reports (physics_system.h).
#pragma once

#include <optional>

#include "platform/engine/affine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/half_square.h"
#include "platform/engine/vec.h"

namespace pel {

// Overlaps of this much or less (world units) count as touching, not overlapping.
inline constexpr float kContactSlop = 1e-4f;

// An object's local -> world map (the engine's transform arithmetic).
using WorldMap = Affine;

// The whole chain of `object`, root first.
WorldMap WorldMapOf(const GameObject& object);

struct WorldBox {
  Vec2 centre;
  Vec2 halfU, halfV;  // half edges: the images of (size.x / 2, 0) and (0, size.y / 2)
  float zMin = 0, zMax = 0;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;  // bounds in x/y

  // The box of centre `center` and size `size` (own units) under `map`.
  static WorldBox Make(const WorldMap& map, Vec3 center, Vec3 size);
  // Whether the world point (x, y) lies inside the parallelogram (edges included); false for a box
  // without area.
  bool ContainsXY(Vec2 p) const;
  // The same, keeping only the `cut` half of the box in its own axes.
  bool ContainsXY(Vec2 p, HalfSquare cut) const;
  bool HasArea() const;
};

// The smallest overlap over the separating axes (world units; negative = a gap). Nothing for a box
// without area (it overlaps nothing).
std::optional<float> OverlapDepth(const WorldBox& a, const WorldBox& b);
// In contact: overlapping by more than kContactSlop on every axis.
bool InContact(const WorldBox& a, const WorldBox& b);

}  // namespace pel
