// The portrait/landscape application of CustomGridSetter.
#include "shell/layout/custom_grid_setter.h"

namespace pel {

// Switches the grid on, writes the values for the current orientation and queues FreezeGrid to
// switch it off again. Only landscape left selects the landscape set. The grid must be running for
// new values to move its cells, so a change made after the freeze needs another application.
void CustomGridSetter::ApplyOrientation(ScreenOrientation o) {
  (void)o;  // the detector's current orientation decides
  GridLayoutGroup* grid = gameObject()->GetComponent<GridLayoutGroup>();
  gridLayoutGroup = grid;
  if (!grid) return;
  ContentSizeFitter* fitter = gameObject()->GetComponent<ContentSizeFitter>();
  // An earlier application may have left both components disabled by its freeze, so they are
  // enabled again before the values change.
  if (isActivContentSizeFitter && fitter) fitter->SetEnabled(true);
  grid->SetEnabled(true);
  const bool land = Current() == ScreenOrientation::LandscapeLeft;
  if (doUpdatePadding) {
    grid->padding.left = land ? paddingLeft_L : paddingLeft_P;
    grid->padding.right = land ? paddingRight_L : paddingRight_P;
    grid->padding.top = land ? paddingTop_L : paddingTop_P;
    grid->padding.bottom = land ? paddingBottom_L : paddingBottom_P;
  }
  if (doUpdateCellSize) grid->cellSize = land ? cellSize_L : cellSize_P;
  // Spacing has no flag: the stored pair replaces the grid's own even when left at zero.
  grid->spacing = land ? spacing_L : spacing_P;
  if (doUpdateAxis)
    grid->startAxis = (land ? startAxis_L : startAxis_P) == startAxisEnum::Horizontal ? GridLayoutGroup::Axis::Horizontal
                                                                                      : GridLayoutGroup::Axis::Vertical;
  if (doUpdateConstraint) {
    // Mapped name by name, so the two enums need not share numeric values.
    switch (land ? Constraint_L : Constraint_P) {
      case ConstraintEnum::FixedColumnCount: grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount; break;
      case ConstraintEnum::FixedRowCount: grid->constraint = GridLayoutGroup::Constraint::FixedRowCount; break;
      case ConstraintEnum::Flexible: grid->constraint = GridLayoutGroup::Constraint::Flexible; break;
    }
  }
  Invoke("FreezeGrid", 0.5, [this] {
    // The components are looked up again because either may have been removed during the half
    // second.
    if (isActivContentSizeFitter)
      if (ContentSizeFitter* f = gameObject()->GetComponent<ContentSizeFitter>()) f->SetEnabled(false);
    if (GridLayoutGroup* g = gameObject()->GetComponent<GridLayoutGroup>()) g->SetEnabled(false);
  });
}

}  // namespace pel
