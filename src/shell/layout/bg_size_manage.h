// A square background sized to the profile's main canvas: its height, or its width in landscape left;
// applied 0.15 s and 0.35 s after it is enabled and 0.25 s and 0.5 s after each orientation change.
// One of the per-element layout components.
#pragma once
#include <functional>

#include "platform/engine/game_object.h"
#include "platform/engine/vec.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

class BGSizeManage : public ComponentT<BGSizeManage, OrientationListener> {
 public:
  Vec2 Anchor_min{0.5f, 0.5f}, Anchor_max{0.5f, 0.5f}, Pivot_value{0.5f, 0.5f};

  // The profile's main canvas (unset or null: the step does nothing).
  static inline std::function<GameObject*()> MainCanvas;

  void OnEnable() override;
  void ApplySize();

 protected:
  void ApplyOrientation(ScreenOrientation o) override;

 private:
  bool enabling_ = false;
};

}  // namespace pel
