// A stand-in until its own screen is built: "ConnectionLostPopup" (the device is offline: a title, a
// message and a close button).
#pragma once
#include "platform/engine/component.h"

namespace pel {

class ConnectionLostPopup : public ComponentT<ConnectionLostPopup> {
 public:
  void OnCloseButtonPressed();
};

void RegisterNoticePopupTemplates();

// Every stand-in popup of this folder: the video windows and the one above (the shops are in shops/).
void RegisterPopupWindowTemplates();

}  // namespace pel
