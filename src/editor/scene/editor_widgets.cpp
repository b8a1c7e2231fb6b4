// The editor's small controls (editor_widgets.h).
#include "editor/scene/editor_widgets.h"

#include "platform/ui/graphic.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/text_lookup.h"
#include "shell/windows/window_parts.h"

namespace pel::editor {

// Builds the editor's small controls from the shared window parts and fills in their texts by id.
// The pictures and texts inside a control take no hits, so a press lands on the object that
// carries the control. TextOfId asks the localized table first and falls back to the built-in
// English when that gives an empty text. DropdownTexts uses it to refill its options when enabled
// and again whenever the locale changes.
std::string TextOfId(const std::string& id) {
  std::string shown = LocalizedText(id);
  if (shown.empty()) shown = BuiltInEnglishText(id);
  return shown;
}

Button* AddSmallButton(GameObject* parent, const std::string& name, const std::string& labelId, Vec2 size, Vec2 offset,
                       int fontSize, Color background) {
  Button* b = AddButton(parent, name, labelId, size, offset, background);
  if (GameObject* label = b->gameObject()->Find("Text")) {
    Text* t = label->GetComponent<Text>();
    t->fontSize = fontSize;
    t->raycastTarget = false;
  }
  return b;
}

InputField* AddField(GameObject* parent, const std::string& name, Vec2 size, Vec2 offset, int fontSize,
                     const std::string& placeholderId, InputField::ContentType type) {
  GameObject* box = AddBox(parent, name, size, offset);
  AddImage(box, kFieldColor);
  // Leaves 5 units free at each side and 2 above and below: a 100 x 30 field has a 90 x 26 text.
  GameObject* typedObject = AddBox(box, "Text", {size.x - 10, size.y - 4});
  Text* typed = typedObject->AddComponent<Text>();
  typed->fontSize = fontSize;
  typed->color = Color{0.1f, 0.1f, 0.15f, 1};
  typed->alignment = TextAnchor::MiddleCenter;
  typed->raycastTarget = false;
  auto* field = box->AddComponent<InputField>();
  field->textComponent = typed;
  field->contentType = type;
  // An empty id means no hint object is made and the field's placeholder stays unset.
  if (!placeholderId.empty()) {
    Text* hint = AddTextById(box, "Placeholder", placeholderId, {size.x - 10, size.y - 4}, {0, 0}, fontSize,
                             Color{0.5f, 0.5f, 0.55f, 1});
    hint->raycastTarget = false;
    field->placeholder = hint;
  }
  return field;
}

Toggle* AddSwitch(GameObject* parent, const std::string& name, const std::string& labelId, Vec2 size, Vec2 offset,
                  int fontSize) {
  GameObject* o = AddBox(parent, name, size, offset);
  AddImage(o, kControlColor);
  // A square 4 units inside the left, upper and lower edges. For a 160 x 30 switch box is 22 and
  // its centre -80 + 11 + 4 = -65, so it spans -76 to -54.
  const float box = size.y - 8;
  GameObject* well = AddBox(o, "Background", {box, box}, {-size.x / 2 + box / 2 + 4, 0});
  AddImage(well, Color{0.12f, 0.13f, 0.18f, 1})->raycastTarget = false;
  GameObject* mark = AddBox(well, "Checkmark", {box - 6, box - 6});
  Image* check = AddImage(mark, Color{1.0f, 0.8f, 0.25f, 1});
  check->raycastTarget = false;
  // Takes the rest of the width: in the same 160 x 30 switch it is 128 wide, centred at 14, from
  // -50 to 78.
  Text* label = AddTextById(o, "Label", labelId, {size.x - box - 10, size.y}, {box / 2 + 3, 0}, fontSize);
  label->raycastTarget = false;
  auto* t = o->AddComponent<Toggle>();
  t->graphic = check;
  return t;
}

Dropdown* AddTextDropdown(GameObject* parent, const std::string& name, const std::vector<std::string>& optionIds,
                          Vec2 size, Vec2 offset, int fontSize) {
  GameObject* o = AddBox(parent, name, size, offset);
  AddImage(o, kFieldColor);
  GameObject* captionObject = AddBox(o, "Label", {size.x - 8, size.y});
  Text* caption = captionObject->AddComponent<Text>();
  caption->fontSize = fontSize;
  caption->color = Color{0.1f, 0.1f, 0.15f, 1};
  caption->alignment = TextAnchor::MiddleCenter;
  caption->raycastTarget = false;
  auto* dd = o->AddComponent<Dropdown>();
  dd->captionText = caption;
  dd->itemHeight = size.y;
  dd->itemFontSize = fontSize;
  auto* texts = o->AddComponent<DropdownTexts>();
  texts->optionIds = optionIds;
  // The ids are assigned only after the component was added, so an OnEnable run by then saw an
  // empty list; this call fills the options.
  texts->Apply();
  return dd;
}

void DropdownTexts::Apply() {
  Dropdown* dd = gameObject()->GetComponent<Dropdown>();
  if (!dd) return;
  std::vector<std::string> texts;
  for (const std::string& id : optionIds) texts.push_back(TextOfId(id));
  // Cleared first, or the texts of the previous language would stay in the list before the new
  // ones.
  dd->ClearOptions();
  dd->AddOptions(texts);
  dd->RefreshShownValue();
}

// Applies at once as well, because the locale may have changed while the component was disabled
// and not subscribed.
void DropdownTexts::OnEnable() {
  subscription_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale&) { Apply(); });
  Apply();
}

// The handler captures this, so it must not outlive the enabled component.
void DropdownTexts::OnDisable() { LocaleManager::OnLocaleChangedEvent.Unsubscribe(subscription_); }

}  // namespace pel::editor
