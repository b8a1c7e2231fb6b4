// The portrait/landscape application of iPadMiniScale.
#include "shell/layout/ipad_mini_scale.h"

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"
#include "shell/layout/ui_popup.h"

namespace pel {

// Takes the screen's aspect before the base enable step, so that an ApplyOrientation made from
// there already has it to choose the landscape scale. The aspect is not taken again on a turn.
void iPadMiniScale::OnEnable() {
  screenAspectRatio = OrientationDetector::AspectRatio(engine()->screenWidth(), engine()->screenHeight());
  OrientationListener::OnEnable();
}

void iPadMiniScale::ApplyOrientation(ScreenOrientation o) {
  const Set set = Strict(o);
  if (set == Set::None) return;
  if (doUpdateScale) {
    // A 1024 by 768 screen has aspect 1.33 and takes the tablet scale; 1920 by 1080, at 1.78,
    // takes the ordinary one.
    const Vec3 landscape = screenAspectRatio < 1.4f ? LandscapeScale_iPadMini : LandscapeScale;
    gameObject()->SetLocalScale(set == Set::Landscape ? landscape : PortraitScale);
  }
  // Runs after the scale step because the stretch is worked out from the scale just set.
  if (doEnableStretch)
    if (RectTransform* r = rectTransform())
      UIPopup::ApplyStretch(*r, gameObject()->localScale(), engine()->screenWidth(), engine()->screenHeight());
}

}  // namespace pel
