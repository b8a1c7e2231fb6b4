// Grid padding, cell size, spacing, start axis and constraint for portrait and landscape. The grid (and
// its content-size fitter) runs for 0.5 s after each application, then stops, so the laid-out cells stay.
// One of the per-element layout components (orientation_listener.h holds their shared behaviour).
#pragma once
#include "platform/engine/handle.h"
#include "platform/engine/vec.h"
#include "platform/ui/layout/layout_group.h"
#include "shell/orientation/orientation_listener.h"

namespace pel {

enum class startAxisEnum { Vertical = 0, Horizontal = 1 };
enum class ConstraintEnum { FixedColumnCount = 0, FixedRowCount = 1, Flexible = 2 };

class CustomGridSetter : public ComponentT<CustomGridSetter, OrientationListener> {
 public:
  bool doUpdatePadding = false, doUpdateAxis = false, doUpdateConstraint = false, doUpdateCellSize = false,
       isActivContentSizeFitter = false;
  int paddingLeft_P = 0, paddingRight_P = 0, paddingTop_P = 0, paddingBottom_P = 0;
  Vec2 cellSize_P{0, 0}, spacing_P{0, 0};
  startAxisEnum startAxis_P = startAxisEnum::Horizontal;
  ConstraintEnum Constraint_P = ConstraintEnum::Flexible;
  int paddingLeft_L = 0, paddingRight_L = 0, paddingTop_L = 0, paddingBottom_L = 0;
  Vec2 cellSize_L{0, 0}, spacing_L{0, 0};
  startAxisEnum startAxis_L = startAxisEnum::Horizontal;
  ConstraintEnum Constraint_L = ConstraintEnum::Flexible;
  Handle<GridLayoutGroup> gridLayoutGroup;

 protected:
  void ApplyOrientation(ScreenOrientation o) override;
};

}  // namespace pel
