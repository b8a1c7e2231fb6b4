// Anchors, and optionally offsets, pivot, position, size and rotation, of an element for portrait and
// for landscape (left or right). Callers may change the stored values at run time before they apply.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include <functional>

#include "platform/engine/handle.h"
#include "platform/engine/vec.h"
#include "platform/ui/rect_transform.h"
#include "state/core/game_modes.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class CustomAnchorSetter : public ComponentT<CustomAnchorSetter, OrientationListener> {
 public:
  bool doUpdatePosition = false, doUpdateOffset = false, doUpdatePivot = false, doUpdateSizeDelta = false,
       doUpdateRotation = false;
  Vec2 Anchor_min_P{0.5f, 0.5f}, Anchor_max_P{0.5f, 0.5f}, Pivot_P{0.5f, 0.5f}, Position_P{0, 0}, size_P{100, 100};
  Vec2 offsetMax_P{0, 0}, offsetMin_P{0, 0};
  Vec3 Rotation_P{0, 0, 0};
  Vec2 Anchor_min_L{0.5f, 0.5f}, Anchor_max_L{0.5f, 0.5f}, Pivot_L{0.5f, 0.5f}, Position_L{0, 0}, size_L{100, 100};
  Vec2 offsetMax_L{0, 0}, offsetMin_L{0, 0};
  Vec3 Rotation_L{0, 0, 0};
  Handle<RectTransform> currentRect;  // the element (its own rectangle when unset)

  // The profile's game mode (unset: not the daily challenge).
  static inline std::function<GameModes()> ProfileGameMode;

  // Applies the set of an orientation now (also called by screens after changing the values).
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
