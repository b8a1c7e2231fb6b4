// Elements of the Windows-store edition hide themselves (customize_button_managed.h).
#include "customise/theme/customize_button_managed.h"

#include "platform/engine/game_object.h"

namespace pel {

void CustomizeButtonManaged::OnEnable() {
  if (isShowOnlyWSA) gameObject()->SetActive(false);
}

}  // namespace pel
