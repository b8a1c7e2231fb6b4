// What the consent folder's windows share: the settings store of a component, the current time as Unix
// seconds text, the button pattern (input gate, lock, tap sound, delayed action), closing a window that
// is still on top, storing a changed personalised-ads choice, opening a page through the program's
// opener, and the panel the windows are built on (title, wrapped lines, rows of buttons, toggles, the
// two page links with the line that shows the address opened). Used only inside src/consent.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "kit/popups/popup_parts.h"
#include "platform/engine/component.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/widgets/toggle.h"
#include "shell/windows/window_parts.h"

namespace pel::consent {

SettingsStore* Store(const Component& c);
std::string Now();
void StartServices();
void HelpTipsAfter(double seconds);
// Closes the top window through the stack when `window` is still on top.
void CloseIfTop(GameObject* window);
// The common pattern: the gate's test, its lock and the tap sound; then `action` after `delay`.
void Gated(Component& owner, float lock, double delay, const char* name, std::function<void()> action);
void UpdateAdWrapper();
// A changed choice: status, modified, its time; stored at once.
void RecordChoice(SettingsStore* settings, bool personalised);
// Opens `url` through the program's opener and shows it on the window's "txt_link" line.
void OpenPage(Component& owner, const std::string& url);

// A panel: the dimmer, "SafeArea/MainContent" sized for the title, the lines and `rows` rows of 100
// units below them. `y` is the centre of the next free row.
struct Panel {
  std::unique_ptr<GameObject> root;
  GameObject* content = nullptr;
  float y = 0;
};
Panel BuildPanel(const std::string& name, const char* title, std::initializer_list<const char*> lines, float lineHeight,
                 float rows);

template <class Popup>
struct ButtonRow {
  const char* name;
  const char* label;
  Color color;
  void (Popup::*handler)();
};

template <class Popup>
Button* AddRow(Panel& p, Popup* popup, const ButtonRow<Popup>& b) {
  Button* button = AddButton(p.content, b.name, b.label, {300, 80}, {0, p.y}, b.color);
  button->BindTemplate(popup, b.handler);
  p.y -= 100;
  return button;
}

// The privacy-policy and terms links side by side, with the address line under them (one row).
// A button's label drawn smaller, in the link colour.
void StyleAsLink(Button* button);

template <class Popup>
void AddLinks(Panel& p, Popup* popup) {
  Button* privacy = AddButton(p.content, "btnPrivacyPolicy", "txt_privacyPolicy", {230, 56}, {-122, p.y + 14}, popup::kPanel);
  privacy->BindTemplate(popup, static_cast<void (Popup::*)()>(&Popup::onPrivacyPolicyClicked));
  Button* terms = AddButton(p.content, "btnTermsPolicy", "txt_termsOfService", {230, 56}, {122, p.y + 14}, popup::kPanel);
  terms->BindTemplate(popup, static_cast<void (Popup::*)()>(&Popup::onTermsPolicyClicked));
  StyleAsLink(privacy);
  StyleAsLink(terms);
  Text* line = AddTextById(p.content, "txt_link", "", {480, 30}, {0, p.y - 36}, 18);
  line->raycastTarget = false;
  p.y -= 100;
}

// A labelled toggle (one row): the box with its check mark on the left, the label beside it.
Toggle* AddLabelledToggle(Panel& p, const std::string& name, const char* label);

}  // namespace pel::consent
