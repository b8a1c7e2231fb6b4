// The two small interfaces the layout pass works through, so a new layout component needs no change to
// the pass: a LayoutDriver sizes its own rect or places its children when the pass reaches its object
// (parents first), and a LayoutSizeSource states a preferred size that groups and fitters ask for.
// Also the shared questions every layout component asks: which children take part, and an object's
// preferred size. Not responsible for when the pass runs (ui_system.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/vec.h"

namespace pel {

class RectTransform;
class UiSystem;

// A pass bit (GameObject::passBits) the layout pass sets on an object while its drivers run when it
// keeps work: nothing on or below the object was marked changed since the last pass, other than the
// object itself moving. A driver may then keep what it worked out in an earlier pass, as long as the
// values it reads that mark nothing (its own settings, its rect, layout elements' fields) are the same.
inline constexpr std::uint8_t kLayoutBelowUnchanged = 2;

class LayoutDriver {
 public:
  virtual ~LayoutDriver() = default;
  // Drivers of one object run by phase: those that size the object's own rect before those that place
  // its children (which read that size).
  enum Phase { kSizeSelf = 0, kPlaceChildren = 1 };
  virtual int layoutPhase() const = 0;
  // Called by the layout pass on enabled drivers of active objects, after the object's rect was laid
  // out against its parent.
  virtual void ApplyLayout(UiSystem& ui) = 0;
};

class LayoutSizeSource {
 public:
  virtual ~LayoutSizeSource() = default;
  // The preferred size along `axis` (0 = width, 1 = height) in canvas units, or a negative value when
  // this source states none on that axis.
  virtual float PreferredLayoutSize(UiSystem& ui, int axis) const = 0;
  // Among an object's sources the highest priority that states a size wins (ties: the largest):
  // graphics 0, layout groups 1, layout elements 2.
  virtual int layoutPriority() const = 0;
};

// The preferred size of `object` along `axis`: of its enabled sources by priority, else of its graphics;
// 0 when nothing states one.
float PreferredSizeOf(UiSystem& ui, const GameObject& object, int axis);
inline Vec2 PreferredSizeOf(UiSystem& ui, const GameObject& object) {
  return {PreferredSizeOf(ui, object, 0), PreferredSizeOf(ui, object, 1)};
}
// The children a layout group places: live, active, with a rect, not marked to ignore layout; in
// sibling order.
std::vector<RectTransform*> LayoutChildren(const GameObject& object);

}  // namespace pel
