// The helpers every screen uses to show texts by id on canvas texts: plain, with placeholder pairs
// ("###" replaced by a value), recording the id in the text's localised component so a language change
// shows the same text in the new language. Without a manager nothing is found and texts keep what they
// show. Not responsible for the tables (LocaleManager).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "shell/locale/locale_table.h"

namespace pel {

class Text;
class Locale_FormattedText;

class LocalizationExtention {
 public:
  // Found: records the id in the text's LocaleText_uGUI; "@" empties the text; otherwise shows it.
  // Not found: the text keeps what it shows.
  static void setTextWithID(Text* text, std::string_view id);
  // Found: records the id, replaces the pairs ("@" has no special meaning); "" keeps the shown text.
  static void setFormattedTextWithID(Text* text, std::string_view id, const TextFormation& formation,
                                     const std::optional<TextFormation>& formation2 = std::nullopt);
  // As setFormattedTextWithID, also recording id, key and value in the text's Locale_FormattedText.
  static void setFormattedTextWithID_new(Text* text, std::string_view id, const TextFormation& formation,
                                         const std::optional<TextFormation>& formation2 = std::nullopt);
  static void setText(Text* text, std::string_view content);
  // The id recorded in the text's LocaleText_uGUI; none without one.
  static std::optional<std::string> GetTextID(const Text* text);
  // With a Locale_FormattedText on the text: stores key, value and id and applies them when the text's
  // object is active; otherwise nothing. Note the order: the value before the key.
  static void setTextWithkey(Text* text, std::string_view id, std::string_view value, std::string_view key);
  static void setTextWithkey(Locale_FormattedText* formatted, std::string_view id, std::string_view value,
                             std::string_view key);
  // The language-font switch: the first time it meets a text it keeps the text's font in an attached
  // ManageFontType; then the text draws in the language's own font while the language is "Hindi" (one
  // that cannot be read keeps the text's font), otherwise in the kept font (manage_font_type.h).
  static void OnManageFontType(Text* text);
};

}  // namespace pel
