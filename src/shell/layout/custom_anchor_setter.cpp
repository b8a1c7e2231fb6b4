// The portrait/landscape application of CustomAnchorSetter.
#include "shell/layout/custom_anchor_setter.h"

namespace pel {

// Copies one of two stored sets onto the target rectangle; whatever does not count as landscape
// takes the portrait set. Anchors are written each time, the other values only where their flag is
// set.
void CustomAnchorSetter::ApplyOrientation(ScreenOrientation o) {
  RectTransform* r = currentRect.Get() ? currentRect.Get() : rectTransform();
  if (!r) return;
  const bool land = LeftOrRight(o) == Set::Landscape;
  r->SetAnchorMax(land ? Anchor_max_L : Anchor_max_P);
  r->SetAnchorMin(land ? Anchor_min_L : Anchor_min_P);
  if (doUpdateOffset) {
    r->SetOffsetMax(land ? offsetMax_L : offsetMax_P);
    r->SetOffsetMin(land ? offsetMin_L : offsetMin_P);
  }
  if (doUpdatePivot) r->SetPivot(land ? Pivot_L : Pivot_P);
  if (doUpdatePosition) {
    const bool daily = ProfileGameMode && ProfileGameMode() == GameModes::DailyChallangeMode;
    // In the daily challenge this element ignores its stored positions. The name tested is the
    // target's, which can be another object than the component's own.
    if (daily && r->gameObject()->name() == "StatusContainer") {
      r->SetAnchoredPosition(land ? Vec2{0, -130} : Vec2{0, 735});
    } else {
      r->SetAnchoredPosition(land ? Position_L : Position_P);
    }
  }
  if (doUpdateSizeDelta) r->SetSizeDelta(land ? size_L : size_P);
  // Only the turn about the screen's axis applies: elements are flat.
  if (doUpdateRotation) r->SetLocalRotationZ(land ? Rotation_L.z : Rotation_P.z);
}

}  // namespace pel
