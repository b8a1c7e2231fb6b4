// The data of localisation: one language record of the language list, the list asset, a string table
// (text id to text, in document order, first entry of an id wins), its build from a string-table
// document, the placeholder pair and the device-language code. Pure data and functions: the manager that
// chooses languages, threads and events is LocaleManager.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/result.h"

namespace pel {

class XmlDocument;

// One language of the language list.
struct Locale {
  enum class LanguageType { RTL = 0, LTR = 1 };
  std::string languageName;   // key name, stored in "CurrentLanguage"
  std::string languageTitle;  // as the user reads it in the picker
  std::string languageLocale; // code: names the string table (upper-cased) and localised pictures (as written)
  LanguageType languageType = LanguageType::LTR;
  float languageScaleFactor = 1.0f;
  std::string languageFlag;  // sprite resource path of the picker's flag ("" when none)
  bool isAvailable = true;
  std::int32_t languageLineSpacing = 100;
  std::string LanguageFont;  // font resource path ("" when none)
};

// The language list asset "Locale": the ordered records.
struct LocaleData {
  std::vector<Locale> LocaleManagerData;
};

// Reads the language list from its JSON text: {"LocaleManagerData": [{"languageName": ..., ...}, ...]}.
// Fields left out take the record's defaults; a record without a name or code is an error.
Result<LocaleData> ParseLocaleData(std::string_view jsonText);

// A string table: id -> text, keeping the order of insertion (the reverse lookup depends on it).
class LocaleTable {
 public:
  // Adds id -> text unless the id is present (first entry wins). Returns whether it was added.
  bool Add(std::string id, std::string text);
  // The text of `id`, or nullptr.
  const std::string* Find(std::string_view id) const;
  // The first id in table order whose text equals `text`; "" when none or `text` is empty.
  std::string FindIdOfText(std::string_view text) const;
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Every element named "string", at any depth, in document order: attribute "name" is the id, the text
// content (all text inside it, markup adding only its text) is the text. An element without a "name"
// attribute makes the whole table an error (the caller keeps its current table).
Result<LocaleTable> BuildLocaleTable(const XmlDocument& doc);
// Parses the text, then builds the table; a malformed document is an error.
Result<LocaleTable> BuildLocaleTableFromText(std::string_view xmlText);

// The resource name of a language's string table: "Locales/strings-" + the code upper-cased.
std::string StringTableResourceName(std::string_view languageLocale);

// A placeholder pair: every occurrence of Key in a looked-up text is replaced by Value.
struct TextFormation {
  TextFormation() = default;
  TextFormation(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
  std::string Key;
  std::string Value;
};

// Every occurrence of `key` in `text` replaced by `value` (an empty key replaces nothing).
std::string ReplaceAll(std::string text, std::string_view key, std::string_view value);

// The device's language code from the engine's English language name. When the name contains "Unknown"
// or is "SerboCroatian" or "Finnish", `pluginAnswer` (the app plug-in's device language code) decides:
// empty gives "EN", otherwise its upper-case form with "HI" and "MR" turned into "EN". Otherwise the
// first name fragment of the fixed table contained in the name gives the code; no match gives "EN".
std::string SystemLanguageCode(std::string_view engineLanguageName, std::string_view pluginAnswer);

// The x position of the language-dependent label for a language code (the label sits at (x, 10)).
float LocaleVideoTextX(std::string_view languageLocale);

}  // namespace pel
