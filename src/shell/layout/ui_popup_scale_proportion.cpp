// The portrait/landscape application of UIPopUpScale_Proportion.
#include "shell/layout/ui_popup_scale_proportion.h"

namespace pel {

// Captures the template scale in Awake and derives the landscape scale from that copy, so repeated
// rotations switch between two fixed values and do not multiply up.
void UIPopUpScale_Proportion::Awake() {
  originalScale = gameObject()->localScale();
  landscapeScale = originalScale * LandscapeMultiplier;
}

void UIPopUpScale_Proportion::ApplyOrientation(ScreenOrientation o) {
  const Set set = Strict(o);
  if (set == Set::None || !doUpdateScale) return;
  gameObject()->SetLocalScale(set == Set::Landscape ? landscapeScale : originalScale);
}

}  // namespace pel
