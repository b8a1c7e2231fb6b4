// The connection notice and the customise-shop stand-in (notice_popups.h).
#include "popups/notice_popups.h"

#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "popups/popup_parts.h"
#include "popups/video_popups.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/settings_keys.h"

namespace pel {

// Builds two plain popups and answers their buttons. Each builder makes the object tree, puts the
// popup component on its root and binds the close button to it; registration stores the builder
// under the window's name. setTab finds its label by path, so the object names in the builder and
// that path must change together.
void ConnectionLostPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

void CustomizeShopPopup::setTab(Origin origin) {
  if (origin == Origin::customiseAvatarPurchase || origin == Origin::profile) {
    tab_ = 2;
  } else {
    SettingsStore* s = engine() ? engine()->settingsStore() : nullptr;
    const int stored = s ? s->GetInt(keys::LastOpenedCustomiseTab, 1) : 1;
    // A stored 5 becomes tab 0, which hides the label. Without an engine or a store the value is
    // 1, so themes are shown.
    tab_ = stored == 1 || stored == 2 ? stored : 0;
  }
  GameObject* label = gameObject()->Find("SafeArea/MainContent/txt_tab");
  // tab_ is already set here, so shownTab answers correctly even when the label is missing.
  if (!label) return;
  label->SetActive(tab_ != 0);
  if (tab_ != 0) ShowTextById(label, tab_ == 1 ? "txt_themes" : "txt_avatars");
}

void CustomizeShopPopup::OnCloseButtonPressed() {
  // A tap refused by the input gate leaves the popup open; an accepted one plays the close sound.
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

namespace {

std::unique_ptr<GameObject> BuildConnectionLost(const std::string& name) {
  auto root = MakeWindowTemplate(name);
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

std::unique_ptr<GameObject> BuildCustomizeShop(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  CustomizeShopPopup* popup = root->AddComponent<CustomizeShopPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 600}, popup::kPanel);
  AddTextById(content, "txt_title", "txtCustomizeShop", {460, 70}, {0, 240}, 44);
  GameObject* tab = AddTextById(content, "txt_tab", "txt_themes", {460, 60}, {0, 150}, 34, popup::kGold)->gameObject();
  // Hidden until setTab picks a tab, which matches the initial 0 of tab_: a window opened without
  // that call shows no tab name.
  tab->SetActive(false);
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -240}, popup::kStop)
      ->BindTemplate(popup, &CustomizeShopPopup::OnCloseButtonPressed);
  return root;
}

}  // namespace

void RegisterNoticePopupTemplates() {
  WindowTemplates::Register("ConnectionLostPopup", BuildConnectionLost);
  WindowTemplates::Register("CustomizeShopPopup", BuildCustomizeShop);
}

void RegisterPopupWindowTemplates() {
  RegisterVideoPopupTemplates();
  RegisterNoticePopupTemplates();
}

}  // namespace pel
