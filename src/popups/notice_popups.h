// Two stand-ins until their own screens are built: "ConnectionLostPopup" (the device is offline: a title,
// a message and a close button) and "CustomizeShopPopup" (the customise shop: title, close, and which tab
// it shows, chosen by `setTab` right after opening). Not the real shop's items or purchases.
#pragma once
#include "platform/engine/component.h"
#include "state/core/game_modes.h"

namespace pel {

class ConnectionLostPopup : public ComponentT<ConnectionLostPopup> {
 public:
  void OnCloseButtonPressed();
};

class CustomizeShopPopup : public ComponentT<CustomizeShopPopup> {
 public:
  // The avatar tab for a purchase of an avatar or the profile; otherwise the tab stored under
  // "LastOpenedCustomiseTab" (default 1: 1 themes, 2 avatars, any other value shows neither).
  void setTab(Origin origin);
  int shownTab() const { return tab_; }  // 0 none, 1 themes, 2 avatars
  void OnCloseButtonPressed();

 private:
  int tab_ = 0;
};

void RegisterNoticePopupTemplates();

// Every stand-in popup of this folder: the video windows and the two above (the shops are in shops/).
void RegisterPopupWindowTemplates();

}  // namespace pel
