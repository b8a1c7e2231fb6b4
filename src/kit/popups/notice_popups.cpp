// The connection notice (notice_popups.h).
#include "kit/popups/notice_popups.h"

#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/settings_keys.h"

namespace pel {

// Builds the connection notice and answers its close button. The builder puts the component on the
// window's root and binds the button to it, so a press reaches the shared input gate first and
// only an accepted press schedules the delayed close. The registration functions at the end tie
// window names to their builders, and the last one covers the video windows too.
void ConnectionLostPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

namespace {

std::unique_ptr<GameObject> BuildConnectionLost(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  // The component is added before the button, because binding the press needs its pointer.
  ConnectionLostPopup* popup = root->AddComponent<ConnectionLostPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 380}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_connectionLost", {440, 70}, {0, 120}, 40);
  AddTextById(content, "txt_message", "txt_connectionLostMsg", {420, 120}, {0, 10}, 28)->wrap = true;
  AddButton(content, "btnClose", "txt_ok", {220, 70}, {0, -120}, popup::kGo)
      ->BindTemplate(popup, &ConnectionLostPopup::OnCloseButtonPressed);
  return root;
}

}  // namespace

void RegisterNoticePopupTemplates() {
  WindowTemplates::Register("ConnectionLostPopup", BuildConnectionLost);
}

void RegisterPopupWindowTemplates() {
  RegisterVideoPopupTemplates();
  RegisterNoticePopupTemplates();
}

}  // namespace pel
