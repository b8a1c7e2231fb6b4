// The text-mesh localiser (locale_manager_corvale.h).
#include "shell/locale/locale_manager_corvale.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/formats/xml_document.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/text_mesh.h"
#include "shell/locale/locale_manager.h"
#include "state/core/constants.h"

namespace pel {

namespace {

// Localises text meshes from one XML table per language, read and parsed on the calling thread.
// The manager holds the current language, its text scale and its table; a change stores the
// language number, loads the table and then raises an event, on which enabled text components show
// their ids again. A component puts the text in its mesh, works out the font size from its base
// size, the language scale and the entry's own factor, and wraps last because wrapping measures
// the mesh as it stands.
constexpr const char* kTag = "LocaleManager_Corvale";
using L = LocaleManager_Corvale::Locales;

// Indexed by the language number, which is also what the settings store keeps: reordering would
// make a stored 4, now FR, name another language's table.
constexpr std::string_view kNames[LocaleManager_Corvale::kLanguageCount] = {
    "EN", "DA", "NL", "FI", "FR", "DE", "IT", "JA", "KO", "NO", "PT", "RU", "ZHsi", "ZHtr", "ES",
    "SV", "AR", "CS", "TH", "IN", "VI", "HU", "RO", "SK", "PL", "EL", "TR", "HE", "MS"};

// The text scale of each language, by its number (100, 90 or 80 percent).
constexpr int kScales[LocaleManager_Corvale::kLanguageCount] = {
    100, 90, 90, 80, 90, 80, 80, 80, 90, 100, 90, 80, 90, 100, 80,
    90,  90, 80, 100, 90, 80, 80, 90, 80, 80, 80, 80, 100, 80};

// The device's language names, tested in this order (a name that contains the text passes).
constexpr std::pair<std::string_view, L> kDeviceNames[] = {
    {"Czech", L::CS},      {"Danish", L::DA},     {"German", L::DE},     {"Greek", L::EL},
    {"English", L::EN},    {"Spanish", L::ES},    {"Finnish", L::FI},    {"French", L::FR},
    {"Hungarian", L::HU},  {"Indonesian", L::IN}, {"Italian", L::IT},    {"Japanese", L::JA},
    {"Korean", L::KO},     {"Dutch", L::NL},      {"Norwegian", L::NO},  {"Polish", L::PL},
    {"Portuguese", L::PT}, {"Romanian", L::RO},   {"Russian", L::RU},    {"Slovak", L::SK},
    {"Swedish", L::SV},    {"Turkish", L::TR},    {"Vietnamese", L::VI}, {"ChineseSimplified", L::ZHsi},
    {"ChineseTraditional", L::ZHtr}};

// Changes ASCII letters only, so "ZHsi" becomes "ZHSI" and other bytes pass as they are.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ReplaceEvery(std::string text, std::string_view key, std::string_view value) {
  // An empty key is found at every position, so without this return the loop would not end.
  if (key.empty()) return text;
  // The search resumes behind the inserted value, so a value that contains its own key is not
  // expanded again: "x" to "xx" turns "axb" into "axxb".
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

// Keeps empty pieces: a double space gives an empty word between its neighbours, and an empty text
// gives one empty word. The result therefore has at least one element.
std::vector<std::string> SplitAtSpaces(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(' ', start);
    words.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return words;
    start = at + 1;
  }
}

// A set tableRoot takes the place of the default folder. ZHsi leads to "Locales/Strings-ZHSI.xml"
// below the root, so file names carry the code in capitals.
std::string TablePath(L locale) {
  const std::string root = LocaleManager_Corvale::tableRoot.empty()
                               ? Files::Join(Resources::AssetsFolder(), "textmesh")
                               : LocaleManager_Corvale::tableRoot;
  return Files::Join(root, "Locales/Strings-" + Upper(LocaleManager_Corvale::NameOf(locale)) + ".xml");
}

}  // namespace

// ---- The manager ----

std::string_view LocaleManager_Corvale::NameOf(Locales l) {
  const int i = static_cast<int>(l);
  // A number outside the range falls back to the first name instead of reading past the array.
  return i >= 0 && i < kLanguageCount ? kNames[i] : kNames[0];
}

int LocaleManager_Corvale::ScaleOf(Locales l) {
  const int i = static_cast<int>(l);
  return i >= 0 && i < kLanguageCount ? kScales[i] : 100;
}

// None means the text is not XML, while XML without usable entries gives an empty table. Flaws are
// gathered in flags and logged once per table instead of once per entry.
std::optional<std::vector<LocaleManager_Corvale::Entry>> LocaleManager_Corvale::ParseTable(std::string_view xml,
                                                                                           std::string_view tableName) {
  auto doc = XmlDocument::Parse(xml);
  if (!doc) return std::nullopt;
  std::vector<Entry> entries;
  std::set<std::string> names;
  bool noName = false, badScale = false, clamped = false;
  for (const pugi::xpath_node& x : doc->Doc().select_nodes("//string")) {
    const pugi::xml_node n = x.node();
    const pugi::xml_attribute name = n.attribute("name");
    if (!name || std::string_view(name.value()).empty()) {
      noName = true;
      continue;
    }
    if (!names.insert(name.value()).second) continue;  // the first entry of an id is the one used
    // The factor starts at 1 and keeps that value when the attribute is absent or does not parse.
    Entry e{name.value(), n.text().get(), 1.0f};
    const auto scale = Constants::FloatParseHandle(n.attribute("ScaleFactor").value());
    // Infinity and NaN are kept from the clamp, which would turn the first into the maximum and
    // let the second through.
    if (!scale.ok() || !std::isfinite(*scale)) {
      badScale = true;
    } else {
      e.scaleFactor = std::clamp(*scale, kMinScaleFactor, kMaxScaleFactor);
      // Remembers whether the clamp changed anything: with the range 0.25 to 4, a factor of 5
      // becomes 4 and sets the flag, while 2 does not.
      clamped = clamped || e.scaleFactor != *scale;
    }
    entries.push_back(std::move(e));
  }
  const std::string t(tableName);
  if (noName) LogWarning(kTag, t + ": entries without a name are skipped");
  if (badScale) LogWarning(kTag, t + ": a missing or unreadable ScaleFactor counts as 1");
  if (clamped) LogWarning(kTag, t + ": ScaleFactor values outside 0.25-4 are clamped");
  return entries;
}

void LocaleManager_Corvale::init(Engine& engine) {
  // A second call does nothing, so repeated scene starts do not add further managers beside the
  // one that survives loading.
  if (isInitialized) return;
  GameObject* o = engine.CreateObject("LocaleManager");
  o->AddComponent<LocaleManager_Corvale>();
  isInitialized = true;
  engine.SetSurvivesSceneLoad(o);
}

void LocaleManager_Corvale::Awake() {
  instance = this;
  SettingsStore* s = engine()->settingsStore();
  // On the first launch the device language becomes the stored one; raising the counter makes
  // later starts keep what is stored.
  if (s && s->GetInt("launchCount", 0) == 0) {
    s->SetInt("LastSelectedLanguage", static_cast<int>(getSystemLanguage()));
    s->SetInt("launchCount", 1);
  }
  // -1 stands for nothing stored and quietly means EN, while any other number outside the range
  // means EN with a warning.
  const int stored = s ? s->GetInt("LastSelectedLanguage", -1) : -1;
  Locales language = Locales::EN;
  if (stored >= 0 && stored < kLanguageCount) {
    language = static_cast<Locales>(stored);
  } else if (stored != -1) {
    LogWarning(kTag, "LastSelectedLanguage " + std::to_string(stored) + " is no language: EN");
  }
  currentLocale = language;
  // Also writes the language back to the settings, so an unusable stored number is replaced by
  // that of EN.
  ChangeLocale(language);
  totalLanguage = kLanguageCount;
}

void LocaleManager_Corvale::OnDestroy() {
  // A newer manager may have taken the handle in its Awake; it then has to stay.
  if (instance.Get() == this) instance.Reset();
}

void LocaleManager_Corvale::LoadTable(Locales locale) {
  // Tries the wanted language, then English. When English itself is wanted, the breaks below keep
  // its file from being tried twice.
  for (Locales tried : {locale, Locales::EN}) {
    const std::string path = TablePath(tried);
    auto text = Files::ReadText(path);
    if (!text) {
      LogWarning(kTag, "no string table " + path + (tried == Locales::EN ? "" : ": English's is used"));
      if (tried == Locales::EN) break;
      continue;
    }
    if (auto entries = ParseTable(*text, path)) {
      xDocLocale = std::move(*entries);
      return;
    }
    LogWarning(kTag, "string table " + path + " is not XML" + (tried == Locales::EN ? "" : ": English's is used"));
    if (tried == Locales::EN) break;
  }
  // Reached when no table could be used: lookups then find nothing instead of texts in the
  // previous language.
  xDocLocale.clear();
}

void LocaleManager_Corvale::ChangeLocale(Locales locale) {
  if (SettingsStore* s = engine()->settingsStore()) s->SetInt("LastSelectedLanguage", static_cast<int>(locale));
  currentLocale = locale;
  currentLocaleScale = ScaleOf(locale);
  LoadTable(locale);
  // Comes last because the listening components read the new scale and table while the event runs.
  OnLocaleChangedEvent.Raise(locale);
}

void LocaleManager_Corvale::ChangeToNextLocale() {
  // The remainder takes the last language back to number 0.
  ChangeLocale(static_cast<Locales>((static_cast<int>(currentLocale) + 1) % kLanguageCount));
}

LocaleManager_Corvale::Locales LocaleManager_Corvale::getSystemLanguage() const {
  // The hook is shared with LocaleManager. Unset, the name is "Unknown", which contains no listed
  // name and so gives EN. A bare "Chinese" also gives EN, as the device name has to contain the
  // whole listed text.
  const std::string device = LocaleManager::EngineLanguageName ? LocaleManager::EngineLanguageName() : "Unknown";
  for (const auto& [name, language] : kDeviceNames)
    if (device.find(name) != std::string::npos) return language;
  return Locales::EN;
}

// An entry with empty text counts as not found. The pointer leads into xDocLocale, so it must not
// be kept across a change of language, which replaces the table.
const LocaleManager_Corvale::Entry* LocaleManager_Corvale::Find(std::string_view _txtID) const {
  if (_txtID.empty()) return nullptr;
  for (const Entry& e : xDocLocale)
    if (e.name == _txtID) return e.text.empty() ? nullptr : &e;
  return nullptr;
}

std::optional<std::string> LocaleManager_Corvale::GetLocaleString(std::string_view _txtID) const {
  const Entry* e = Find(_txtID);
  return e ? std::optional<std::string>(e->text) : std::nullopt;
}

// Splits at spaces and joins again, with the line break in front of the word of that index. For "a
// b c" and 1, "a" stands on the first line and "b c" on the second; 0, or an index past the last
// word, adds no break.
std::string LocaleManager_Corvale::WrapBySpace(std::string_view comparingText, int placeToBreakLine) {
  const std::vector<std::string> words = SplitAtSpaces(comparingText);
  if (words.size() <= 1) return std::string(comparingText);
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += static_cast<int>(i) == placeToBreakLine ? "\n" : " ";
    out += words[i];
  }
  return out;
}

namespace {
// A missing object and a missing component both give null, and the forwarding methods below then
// do nothing.
LocaleText_Corvale* TextOn(GameObject* o) { return o ? o->GetComponent<LocaleText_Corvale>() : nullptr; }
GameObject* ObjectOf(TextMesh* m) { return m ? m->gameObject() : nullptr; }
}  // namespace

void LocaleManager_Corvale::WrapText(GameObject* o, float wrapWidth, bool overwrite) {
  if (auto* t = TextOn(o)) t->WrapText(wrapWidth, overwrite);
}
// The width 0 replaces the component's stored width once the id is found, so the text stays
// unwrapped until WrapText overwrites the width.
void LocaleManager_Corvale::SetLocaleTextID(GameObject* o, std::string_view id) {
  if (auto* t = TextOn(o)) t->SetLocaleTextID(id, 0);
}
void LocaleManager_Corvale::SetLocaleFormattedTextID(GameObject* o, std::string_view id, std::string_view key,
                                                     std::string_view value) {
  if (auto* t = TextOn(o)) t->SetLocaleFormattedTextID(id, key, value, 0);
}
void LocaleManager_Corvale::SetLocaleFormattedTextID(GameObject* o, std::string_view id,
                                                     const std::vector<TextFormation_Corvale>& pairs) {
  if (auto* t = TextOn(o)) t->SetLocaleFormattedTextID(id, pairs, 0);
}
void LocaleManager_Corvale::SetLocaleString(GameObject* o, std::string_view text) {
  if (auto* t = TextOn(o)) t->SetLocaleString(text, "", 0);
}
void LocaleManager_Corvale::SetLocaleFormattedString(GameObject* o, std::string_view text, std::string_view key,
                                                     std::string_view value) {
  if (auto* t = TextOn(o)) t->SetLocaleFormattedString(text, key, value, "", 0);
}
void LocaleManager_Corvale::SetLocaleFormattedString(GameObject* o, std::string_view text,
                                                     const std::vector<TextFormation_Corvale>& pairs) {
  if (auto* t = TextOn(o)) t->SetLocaleFormattedString(text, pairs, "", 0);
}
void LocaleManager_Corvale::WrapText(TextMesh* m, float wrapWidth, bool overwrite) { WrapText(ObjectOf(m), wrapWidth, overwrite); }
void LocaleManager_Corvale::SetLocaleTextID(TextMesh* m, std::string_view id) { SetLocaleTextID(ObjectOf(m), id); }
void LocaleManager_Corvale::SetLocaleString(TextMesh* m, std::string_view text) { SetLocaleString(ObjectOf(m), text); }

// ---- The text component ----

TextMesh* LocaleText_Corvale::Mesh() const { return gameObject()->GetComponent<TextMesh>(); }

void LocaleText_Corvale::Awake() {
  // 0 marks a base size not yet known, which is then taken from the mesh; a size set beforehand is
  // kept.
  if (TextMesh* m = Mesh(); m && textFontSize == 0) textFontSize = static_cast<float>(m->fontSize);
}

void LocaleText_Corvale::OnEnable() {
  // Passes the stored id and width back in, so each event repeats lookup, sizing and wrapping.
  sub_ = LocaleManager_Corvale::OnLocaleChangedEvent.Subscribe(this, [this](LocaleManager_Corvale::Locales) {
    SetLocaleTextID(TxtID, TextWrapWidth);
  });
  // Catches up with a language change raised while the component was disabled and had no
  // subscription.
  if (LocaleManager_Corvale::instance.Get()) SetLocaleTextID(TxtID, TextWrapWidth);
}

void LocaleText_Corvale::OnDisable() {
  LocaleManager_Corvale::OnLocaleChangedEvent.Unsubscribe(sub_);
  sub_ = 0;
}

// Works from the base size and not from the mesh's present one, so repeated changes do not shrink
// the text further each time. The cast truncates: base 45 at 90 percent is 40.5 and becomes 40.
// Without a manager the scale is 100.
void LocaleText_Corvale::SizeStep() {
  TextMesh* m = Mesh();
  if (!m) return;
  if (textFontSize == 0) textFontSize = static_cast<float>(m->fontSize);
  const LocaleManager_Corvale* manager = LocaleManager_Corvale::instance.Get();
  const int scale = manager ? manager->currentLocaleScale : 100;
  m->fontSize = static_cast<int>(textFontSize * static_cast<float>(scale) / 100.0f);
}

// Multiplies the size the mesh has now, so it has to follow a fresh SizeStep; run twice, it would
// apply the factor twice. Size 41 with factor 0.5 gives 20.5, which becomes 20.
void LocaleText_Corvale::ScaleStep(float factor) {
  // Rounded to the nearest size, halves to even.
  if (TextMesh* m = Mesh()) m->fontSize = static_cast<int>(std::nearbyint(factor * static_cast<float>(m->fontSize)));
}

// The common path of the id setters. The id is stored before the checks, so even without a mesh,
// manager or entry a later language event can still try it.
void LocaleText_Corvale::ShowTextById(std::string_view id, const std::vector<TextFormation_Corvale>& pairs,
                                      float wrapWidth) {
  TxtID = std::string(id);
  TextMesh* m = Mesh();
  if (!m) return;
  // Cleared before the lookup, so an unknown id leaves the mesh blank instead of showing the
  // previous text; size and wrap width then stay as they were.
  m->text.clear();
  const LocaleManager_Corvale* manager = LocaleManager_Corvale::instance.Get();
  const LocaleManager_Corvale::Entry* e = manager ? manager->Find(id) : nullptr;
  if (!e) return;
  std::string text = e->text;
  // Pairs run in order, each on the result of the one before, so a key inside an earlier value is
  // replaced too.
  for (const TextFormation_Corvale& p : pairs) text = ReplaceEvery(std::move(text), p.Key, p.Value);
  m->text = std::move(text);
  // The order is fixed: SizeStep overwrites the font size, ScaleStep multiplies it, and wrapping
  // measures with the final size.
  SizeStep();
  ScaleStep(e->scaleFactor);
  TextWrapWidth = wrapWidth;
  WrapText();
}

void LocaleText_Corvale::SetLocaleTextID(std::string_view id, float wrapWidth) { ShowTextById(id, {}, wrapWidth); }

void LocaleText_Corvale::SetLocaleFormattedTextID(std::string_view id, std::string_view key, std::string_view value,
                                                  float wrapWidth) {
  ShowTextById(id, {TextFormation_Corvale(std::string(key), std::string(value))}, wrapWidth);
}

// Hands the stored width back in, so the wrapping in force is kept.
void LocaleText_Corvale::SetLocaleFormattedTextID_DefaultWrap(std::string_view id, std::string_view key,
                                                              std::string_view value) {
  SetLocaleFormattedTextID(id, key, value, TextWrapWidth);
}

void LocaleText_Corvale::SetLocaleFormattedTextID(std::string_view id, const std::vector<TextFormation_Corvale>& pairs,
                                                  float wrapWidth) {
  ShowTextById(id, pairs, wrapWidth);
}

// Shows the given text instead of the table's. An id adds only its entry's scale factor here, but
// it becomes the one shown at the next language event.
void LocaleText_Corvale::ShowText(std::string text, std::string_view id, float wrapWidth) {
  TextMesh* m = Mesh();
  if (!m) return;
  m->text = std::move(text);
  SizeStep();
  // Without an id, TxtID stays as it was, so the next language event goes by that older id and not
  // by this text.
  if (!id.empty()) {
    TxtID = std::string(id);
    const LocaleManager_Corvale* manager = LocaleManager_Corvale::instance.Get();
    if (const LocaleManager_Corvale::Entry* e = manager ? manager->Find(id) : nullptr) ScaleStep(e->scaleFactor);
  }
  TextWrapWidth = wrapWidth;
  WrapText();
}

void LocaleText_Corvale::SetLocaleString(std::string_view text, std::string_view id, float wrapWidth) {
  ShowText(std::string(text), id, wrapWidth);
}

void LocaleText_Corvale::SetLocaleFormattedString(std::string_view text, std::string_view key, std::string_view value,
                                                  std::string_view id, float wrapWidth) {
  ShowText(ReplaceEvery(std::string(text), key, value), id, wrapWidth);
}

void LocaleText_Corvale::SetLocaleFormattedString(std::string_view text, const std::vector<TextFormation_Corvale>& pairs,
                                                  std::string_view id, float wrapWidth) {
  std::string shown(text);
  for (const TextFormation_Corvale& p : pairs) shown = ReplaceEvery(std::move(shown), p.Key, p.Value);
  ShowText(std::move(shown), id, wrapWidth);
}

// Keeps the stored id and wrap width, and applies the language scale without an entry's factor.
void LocaleText_Corvale::SetLocaleStringWithWrap(std::string_view text) {
  TextMesh* m = Mesh();
  if (!m) return;
  m->text = std::string(text);
  SizeStep();
  WrapText();
}

std::optional<std::string> LocaleText_Corvale::GetLocaleString(std::string_view _txtID) const {
  const LocaleManager_Corvale* manager = LocaleManager_Corvale::instance.Get();
  return manager ? manager->GetLocaleString(_txtID) : std::nullopt;
}

// With the flag off, wrapWidth is ignored and the stored width is used.
void LocaleText_Corvale::WrapText(float wrapWidth, bool OverWriteCurrentWrapValue) {
  if (OverWriteCurrentWrapValue) TextWrapWidth = wrapWidth;
  WrapText();
}

// Tries each word on the current line by putting that line into the mesh and measuring it; a word
// that makes it too wide starts the next line. With room for two letters, "a b c d" becomes "a b"
// above "c d". Each word keeps a space behind it, which counts in the measured width, and a single
// word wider than the limit is not cut.
void LocaleText_Corvale::WrapText() {
  TextMesh* m = Mesh();
  // Width 0 means no wrapping and leaves the text exactly as set.
  if (!m || TextWrapWidth == 0) return;
  const std::vector<std::string> words = SplitAtSpaces(m->text);
  GameObject* o = gameObject();
  const float turn = o->rotationZ();
  std::string line, result;
  for (const std::string& word : words) {
    line += word + " ";
    m->text = line;
    // Measured unturned: the width along the text's own line.
    o->SetRotationZ(0);
    const float width = m->BoundsSize().x;
    o->SetRotationZ(turn);
    if (width > TextWrapWidth) {
      line = word + " ";
      // result is empty only before the first word, so a first word that is too wide gets no blank
      // line above it.
      result += (result.empty() ? "" : "\n") + word + " ";
    } else {
      result += word + " ";
    }
  }
  // Measuring left just the last trial line in the mesh, so the whole text is put in here.
  m->text = result;
}

}  // namespace pel
