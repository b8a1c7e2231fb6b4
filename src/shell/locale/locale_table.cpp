// String tables, the language list and the device-language code: parsing and lookups only.
// Threads, settings and events belong to LocaleManager.
#include "shell/locale/locale_table.h"

#include <algorithm>
#include <cctype>

#include "platform/formats/json.h"
#include "platform/formats/xml_document.h"

namespace pel {
namespace {

// Turns two kinds of text into localisation data and answers lookups on it. XML runs from
// BuildLocaleTableFromText through BuildLocaleTable to CollectStrings, which walks the tree and
// fills a LocaleTable with the text AppendText gathers; JSON goes through ParseLocaleData into an
// ordered list of language records. Failures come back as a Result with a message, so a caller
// does not receive a half-filled table or list. The remaining free functions are independent
// helpers that keep no state between calls.
void AppendText(const pugi::xml_node& node, std::string& out) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    const auto type = child.type();
    // Pieces are joined without a separator: "Hi " followed by an element holding "you" gives "Hi
    // you". Comments and other node kinds add nothing.
    if (type == pugi::node_pcdata || type == pugi::node_cdata) {
      out += child.value();
    } else if (type == pugi::node_element) {
      AppendText(child, out);
    }
  }
}

// Walks the elements in document order; false stops the walk (an entry without a name).
bool CollectStrings(const pugi::xml_node& node, LocaleTable& table, std::string& error) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "string") {
      const pugi::xml_attribute name = child.attribute("name");
      if (!name) {
        error = "a string entry has no name (after " + std::to_string(table.size()) + " entries)";
        return false;
      }
      std::string text;
      AppendText(child, text);
      table.Add(name.value(), std::move(text));
    }
    // The walk also enters a string element itself, so one nested in another becomes its own entry
    // after the outer one, whose text already includes it. A false from any depth ends the whole
    // walk.
    if (!CollectStrings(child, table, error)) return false;
  }
  return true;
}

}  // namespace

Result<LocaleData> ParseLocaleData(std::string_view jsonText) {
  auto json = ParseJson(jsonText);
  if (!json) return Result<LocaleData>::Fail("language list: " + json.error());
  const Json& root = *json;
  if (!root.is_object() || !root.contains("LocaleManagerData") || !root["LocaleManagerData"].is_array())
    return Result<LocaleData>::Fail("language list: no LocaleManagerData array");
  LocaleData data;
  for (const Json& item : root["LocaleManagerData"]) {
    if (!item.is_object()) return Result<LocaleData>::Fail("language list: a record is not an object");
    Locale l;
    // A value of the wrong type is treated like a missing key and leaves the default, so get is
    // called only on a matching type.
    auto text = [&](const char* key, std::string& field) {
      if (item.contains(key) && item[key].is_string()) field = item[key].get<std::string>();
    };
    text("languageName", l.languageName);
    text("languageTitle", l.languageTitle);
    text("languageLocale", l.languageLocale);
    text("languageFlag", l.languageFlag);
    text("LanguageFont", l.LanguageFont);
    if (item.contains("languageType") && item["languageType"].is_string())
      l.languageType = item["languageType"].get<std::string>() == "RTL" ? Locale::LanguageType::RTL
                                                                         : Locale::LanguageType::LTR;
    if (item.contains("languageScaleFactor") && item["languageScaleFactor"].is_number())
      l.languageScaleFactor = item["languageScaleFactor"].get<float>();
    if (item.contains("isAvailable") && item["isAvailable"].is_boolean()) l.isAvailable = item["isAvailable"].get<bool>();
    if (item.contains("languageLineSpacing") && item["languageLineSpacing"].is_number_integer())
      l.languageLineSpacing = item["languageLineSpacing"].get<std::int32_t>();
    // A name or code of the wrong type was skipped above and is still empty here, so it fails the
    // whole list too.
    if (l.languageName.empty() || l.languageLocale.empty())
      return Result<LocaleData>::Fail("language list: a record without languageName or languageLocale");
    data.LocaleManagerData.push_back(std::move(l));
  }
  return data;
}

bool LocaleTable::Add(std::string id, std::string text) {
  if (index_.count(id) != 0) return false;
  // The size before the push is the index the new entry will get, 0 for the first. The id is
  // copied here and moved only in the next line; the reverse order would index a moved-from
  // string.
  index_.emplace(id, entries_.size());
  entries_.emplace_back(std::move(id), std::move(text));
  return true;
}

// The pointer leads into entries_, so it holds only while the table lives and no later Add makes
// the vector reallocate.
const std::string* LocaleTable::Find(std::string_view id) const {
  auto it = index_.find(std::string(id));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

std::string LocaleTable::FindIdOfText(std::string_view text) const {
  if (text.empty()) return {};
  for (const auto& [id, t] : entries_)
    if (t == text) return id;
  return {};
}

Result<LocaleTable> BuildLocaleTable(const XmlDocument& doc) {
  LocaleTable table;
  std::string error;
  if (!CollectStrings(doc.Doc(), table, error)) return Result<LocaleTable>::Fail(error);
  return table;
}

Result<LocaleTable> BuildLocaleTableFromText(std::string_view xmlText) {
  auto doc = XmlDocument::Parse(xmlText);
  if (!doc) return Result<LocaleTable>::Fail("string table is not well-formed XML: " + doc.error());
  return BuildLocaleTable(*doc);
}

std::string StringTableResourceName(std::string_view languageLocale) {
  std::string name = "Locales/strings-";
  // The cast to unsigned char is needed because toupper is undefined for negative values. "ZHsi"
  // gives "Locales/strings-ZHSI".
  for (char c : languageLocale) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string ReplaceAll(std::string text, std::string_view key, std::string_view value) {
  // An empty key would match at every position and keep the loop from finishing.
  if (key.empty()) return text;
  std::size_t at = 0;
  while ((at = text.find(key, at)) != std::string::npos) {
    text.replace(at, key.size(), value);
    // Searching resumes after the inserted value, so a value that contains the key is not replaced
    // again: "a#b" with "#" to "##" gives "a##b" and stops.
    at += value.size();
  }
  return text;
}

std::string SystemLanguageCode(std::string_view name, std::string_view pluginAnswer) {
  if (name.find("Unknown") != std::string_view::npos || name == "SerboCroatian" || name == "Finnish") {
    if (pluginAnswer.empty()) return "EN";
    std::string upper;
    for (char c : pluginAnswer) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "HI" || upper == "MR") return "EN";
    return upper;
  }
  static const std::pair<std::string_view, std::string_view> kTable[] = {
      {"Czech", "CS"},      {"Danish", "DA"},     {"German", "DE"},    {"English", "EN"},
      {"Spanish", "ES"},    {"French", "FR"},     {"Indonesian", "IN"}, {"Italian", "IT"},
      {"Japanese", "JA"},   {"Korean", "KO"},     {"Dutch", "NL"},     {"Norwegian", "NO"},
      {"Polish", "PL"},     {"Portuguese", "PT"}, {"Russian", "RU"},   {"Romanian", "RO"},
      {"Greek", "EL"},      {"Thai", "TH"},       {"Swedish", "SV"},   {"Turkish", "TR"},
      {"Malay", "MS"},      {"Vietnamese", "VI"}, {"ChineseSimplified", "ZHsi"},
      {"ChineseTraditional", "ZHtr"}};
  // The name has to contain the whole fragment: "ChineseTraditional" gives "ZHtr", while plain
  // "Chinese" matches neither Chinese row and ends as "EN".
  for (const auto& [fragment, code] : kTable)
    if (name.find(fragment) != std::string_view::npos) return std::string(code);
  return "EN";
}

float LocaleVideoTextX(std::string_view code) {
  static const std::pair<std::string_view, float> kTable[] = {
      {"EN", 70}, {"DA", 70}, {"PL", 70}, {"CS", 90}, {"IN", 90}, {"RO", 90}, {"RU", 90},
      {"ES", 80}, {"MS", 60}, {"NO", 50}, {"IT", 100}, {"HI", 100}, {"JA", 130}, {"KO", 130},
      {"ZHsi", 130}, {"ZHtr", 130}, {"TR", 120}, {"TH", 120}};
  // The comparison is exact and case-sensitive, so the code must come as written in the language
  // list: "ZHsi" gives 130, "ZHSI" the default 40.
  for (const auto& [c, x] : kTable)
    if (c == code) return x;
  return 40;
}

}  // namespace pel
