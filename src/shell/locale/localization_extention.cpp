// Texts by id on canvas texts.
#include "shell/locale/localization_extention.h"

#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "shell/locale/locale_formatted_text.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/locale_text_ugui.h"

namespace pel {

// Shows looked-up texts on canvas texts and records their ids in components on the same object.
// The id functions look the text up first and stop on an empty result, so an unknown id changes
// neither the shown text nor the recorded id. The setTextWithkey overloads instead store id, key
// and value without a lookup and leave the display to Locale_FormattedText.
void LocalizationExtention::setTextWithID(Text* text, std::string_view id) {
  if (!text) return;
  const std::string found = LocalizedText(id);
  if (found.empty()) return;
  if (auto* l = text->gameObject()->GetComponent<LocaleText_uGUI>()) l->txtID = std::string(id);
  text->SetText(found == "@" ? std::string() : found);
}

void LocalizationExtention::setFormattedTextWithID(Text* text, std::string_view id, const TextFormation& formation,
                                                   const std::optional<TextFormation>& formation2) {
  if (!text) return;
  std::string found = LocalizedText(id);
  if (found.empty()) return;
  if (auto* l = text->gameObject()->GetComponent<LocaleText_uGUI>()) l->txtID = std::string(id);
  found = ReplaceAll(std::move(found), formation.Key, formation.Value);
  // The second pair works on the result of the first, so it also replaces inside the first value:
  // "# of %" with "#" to "5%" and then "%" to "9" gives "59 of 9".
  if (formation2) found = ReplaceAll(std::move(found), formation2->Key, formation2->Value);
  // The text can become empty here when the replacements remove all of it; the id has been
  // recorded by then.
  if (!found.empty()) text->SetText(std::move(found));
}

void LocalizationExtention::setFormattedTextWithID_new(Text* text, std::string_view id, const TextFormation& formation,
                                                       const std::optional<TextFormation>& formation2) {
  if (!text) return;
  // This lookup keeps an unknown id from overwriting the pair stored in the component; the call
  // below looks the id up again to show it.
  if (!LocalizedText(id).empty())
    if (auto* f = text->gameObject()->GetComponent<Locale_FormattedText>()) {
      f->txtID = std::string(id);
      f->key = formation.Key;
      f->value = formation.Value;
    }
  setFormattedTextWithID(text, id, formation, formation2);
}

void LocalizationExtention::setText(Text* text, std::string_view content) {
  if (text) text->SetText(std::string(content));
}

std::optional<std::string> LocalizationExtention::GetTextID(const Text* text) {
  if (!text) return std::nullopt;
  // A component without an id yet gives an empty string, which differs from no value.
  if (auto* l = text->gameObject()->GetComponent<LocaleText_uGUI>()) return l->txtID;
  return std::nullopt;
}

void LocalizationExtention::setTextWithkey(Text* text, std::string_view id, std::string_view value, std::string_view key) {
  if (!text) return;
  auto* f = text->gameObject()->GetComponent<Locale_FormattedText>();
  if (!f) return;
  f->key = std::string(key);
  f->value = std::string(value);
  f->txtID = std::string(id);
  // The fields are stored even on an inactive object; only the display is held back.
  if (text->gameObject()->activeInHierarchy()) f->setText();
}

void LocalizationExtention::setTextWithkey(Locale_FormattedText* formatted, std::string_view id, std::string_view value,
                                           std::string_view key) {
  if (!formatted) return;
  formatted->key = std::string(key);
  formatted->value = std::string(value);
  formatted->txtID = std::string(id);
  // Unlike the overload above, this one applies the text without checking whether the object is
  // active.
  formatted->setText();
}

}  // namespace pel
