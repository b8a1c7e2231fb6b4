// The portrait/landscape application of UIPopup_Position.
#include "shell/layout/ui_popup_position.h"

#include "platform/ui/rect_transform.h"

namespace pel {

// Writes the anchored position of the orientation's set; nothing is written when the set is None,
// updating is off or there is no rect transform.
void UIPopup_Position::ApplyOrientation(ScreenOrientation o) {
  const Set set = Strict(o);
  if (set == Set::None || !doUpdatePosition) return;
  if (RectTransform* r = rectTransform()) r->SetAnchoredPosition(set == Set::Landscape ? LandscapePosition : PortraitPostion);
}

}  // namespace pel
