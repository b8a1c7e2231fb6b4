// The portrait/landscape application of UIPivotHandler.
#include "shell/layout/ui_pivot_handler.h"

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace pel {

// Translates a preset into minimum anchor, maximum anchor and pivot, which ApplyOrientation writes
// to the element's rectangle. Point presets have equal anchors and a pivot on the same spot;
// stretch presets spread the anchors along an axis and centre the pivot on it. Y runs from 0 at
// the bottom to 1 at the top.
AnchorPresetValues ValuesOf(AnchorPreset p) {
  switch (p) {
    case AnchorPreset::TopLeft: return {{0, 1}, {0, 1}, {0, 1}};
    case AnchorPreset::TopCenter: return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
    case AnchorPreset::TopRight: return {{1, 1}, {1, 1}, {1, 1}};
    case AnchorPreset::MiddleLeft: return {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};
    case AnchorPreset::MiddleCenter: return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    case AnchorPreset::MiddleRight: return {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}};
    case AnchorPreset::BottomLeft: return {{0, 0}, {0, 0}, {0, 0}};
    case AnchorPreset::BottomCenter: return {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
    case AnchorPreset::BottomRight: return {{1, 0}, {1, 0}, {1, 0}};
    // Anchors run from x 0 to x 1 along the top edge, so the width follows the parent while the
    // height stays the element's own.
    case AnchorPreset::TopStretch: return {{0, 1}, {1, 1}, {0.5f, 1}};
    case AnchorPreset::CenterHorizontalStretch: return {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}};
    case AnchorPreset::BottomStretch: return {{0, 0}, {1, 0}, {0.5f, 0}};
    case AnchorPreset::LeftStretch: return {{0, 0}, {0, 1}, {0, 0.5f}};
    case AnchorPreset::RightStretch: return {{1, 0}, {1, 1}, {1, 0.5f}};
    case AnchorPreset::CenterVerticleStretch: return {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}};
    case AnchorPreset::FullStretch: return {{0, 0}, {1, 1}, {0.5f, 0.5f}};
  }
  // Reached only by a value outside the enum, such as a bad cast; it acts as MiddleCenter.
  return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
}

void UIPivotHandler::Awake() {
  // Without a rectangle there is nothing to anchor; only this component is removed, not its
  // object.
  if (!rectTransform()) engine()->Destroy(this);
}

void UIPivotHandler::ApplyOrientation(ScreenOrientation o) {
  const Set set = Strict(o);
  RectTransform* r = rectTransform();
  if (set == Set::None || !r) return;
  // Position and size delta are not written here, so what the element shows also depends on the
  // values it already holds.
  const AnchorPresetValues v = ValuesOf(set == Set::Landscape ? landscapePivot : portraitPivot);
  r->SetAnchorMax(v.anchorMax);
  r->SetAnchorMin(v.anchorMin);
  r->SetPivot(v.pivot);
}

}  // namespace pel
