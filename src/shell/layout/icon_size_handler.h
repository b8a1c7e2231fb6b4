// The scale of a cross-promotion icon on narrow screens: 0.2 s after it is enabled, a screen whose width
// over height is below 1.4 scales the icon by how far its shape is from 16:9 (never below 0.8, which
// becomes 0.85), and a changed scale asks the wall to re-lay out its page dots.
// One of the per-element layout components.
#pragma once
#include <functional>
#include <optional>

#include "platform/engine/component.h"

namespace pel {

class IconSizeHandler : public ComponentT<IconSizeHandler> {
 public:
  // The wall's page-dot re-layout (unset: no wall).
  static inline std::function<void()> AdjestPaggingLandScapeOriChg;

  // The icon scale for a width-over-height ratio; none at 1.4 or more.
  static std::optional<float> ScaleFor(float ratio);

  void OnEnable() override;

 private:
  void Apply();
};

}  // namespace pel
