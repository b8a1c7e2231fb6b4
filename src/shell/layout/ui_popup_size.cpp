// The portrait/landscape application of UIPopup_Size.
#include "shell/layout/ui_popup_size.h"

#include "platform/ui/rect_transform.h"

namespace pel {

// Writes the size delta of the orientation's set; a None set or a missing rect transform leaves
// the size alone.
void UIPopup_Size::ApplyOrientation(ScreenOrientation o) {
  const Set set = Strict(o);
  if (set == Set::None) return;
  if (RectTransform* r = rectTransform()) r->SetSizeDelta(set == Set::Landscape ? LandscapeSize : PortraitSize);
}

}  // namespace pel
