// The older localiser for texts drawn in the scene (text meshes), separate from LocaleManager: 29
// languages by number, one string table per language ("Locales/Strings-<NAME>" under its own resource
// root, each entry with a "ScaleFactor"), a font-size scale per language and per entry, and word wrapping
// to a width measured on the drawn text. Its own settings keys ("launchCount", "LastSelectedLanguage")
// and its own event. Nothing in the game starts it; `init` creates it on demand.
// A missing table falls back to English's; an entry without `name` is skipped; a missing or unreadable
// "ScaleFactor" counts as 1, and one outside 0.25-4 is clamped (each logged once per table).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace pel {

class GameObject;
class TextMesh;

// A placeholder pair: every occurrence of Key is replaced by Value.
struct TextFormation_Corvale {
  TextFormation_Corvale(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
  std::string Key, Value;
};

class LocaleManager_Corvale : public ComponentT<LocaleManager_Corvale> {
 public:
  enum class Locales : int {
    EN, DA, NL, FI, FR, DE, IT, JA, KO, NO, PT, RU, ZHsi, ZHtr, ES,
    SV, AR, CS, TH, IN, VI, HU, RO, SK, PL, EL, TR, HE, MS,
  };
  static constexpr int kLanguageCount = 29;
  static constexpr float kMinScaleFactor = 0.25f, kMaxScaleFactor = 4.0f;

  // One entry of a string table.
  struct Entry {
    std::string name;
    std::string text;
    float scaleFactor = 1.0f;
  };

  static inline bool isInitialized = false;
  static inline Handle<LocaleManager_Corvale> instance;
  static inline Event<Locales> OnLocaleChangedEvent;
  // The folder that holds "Locales/Strings-<NAME>.xml"; empty: "textmesh" under the assets folder.
  static inline std::string tableRoot;

  std::vector<Entry> xDocLocale;  // the current table, in document order
  Locales currentLocale = Locales::EN;
  int currentLocaleScale = 100;   // percent
  int totalLanguage = 0;

  static std::string_view NameOf(Locales l);
  static int ScaleOf(Locales l);  // the language's text scale in percent
  // The table's entries from its XML text (see the header's rules); none when the text is not XML.
  static std::optional<std::vector<Entry>> ParseTable(std::string_view xml, std::string_view tableName);

  // Creates the manager's object "LocaleManager" (kept across scene loads) unless it exists.
  static void init(Engine& engine);

  void Awake() override;  // the first start's device language, then the stored language
  void OnDestroy() override;

  void ChangeLocale(Locales locale);
  void ChangeToNextLocale();
  // The device language (LocaleManager::EngineLanguageName) as a language: see the name list; others EN.
  Locales getSystemLanguage() const;
  // The first entry of the id with a non-empty text; none for an empty or unknown id.
  const Entry* Find(std::string_view _txtID) const;
  std::optional<std::string> GetLocaleString(std::string_view _txtID) const;
  // Words joined by single spaces with a line break before the word at `placeToBreakLine`.
  static std::string WrapBySpace(std::string_view comparingText, int placeToBreakLine);

  // Forwarding to the object's LocaleText_Corvale (nothing without one); texts set this way are not
  // wrapped (wrap width 0).
  static void WrapText(GameObject* textObject, float wrapWidth, bool OverWriteCurrentWrapValue);
  static void SetLocaleTextID(GameObject* textObject, std::string_view id);
  static void SetLocaleFormattedTextID(GameObject* textObject, std::string_view id, std::string_view key,
                                       std::string_view value);
  static void SetLocaleFormattedTextID(GameObject* textObject, std::string_view id,
                                       const std::vector<TextFormation_Corvale>& pairs);
  static void SetLocaleString(GameObject* textObject, std::string_view text);
  static void SetLocaleFormattedString(GameObject* textObject, std::string_view text, std::string_view key,
                                       std::string_view value);
  static void SetLocaleFormattedString(GameObject* textObject, std::string_view text,
                                       const std::vector<TextFormation_Corvale>& pairs);
  static void WrapText(TextMesh* textMesh, float wrapWidth, bool OverWriteCurrentWrapValue);
  static void SetLocaleTextID(TextMesh* textMesh, std::string_view id);
  static void SetLocaleString(TextMesh* textMesh, std::string_view text);

 private:
  void LoadTable(Locales locale);
};

// The text component on a text mesh's object.
class LocaleText_Corvale : public ComponentT<LocaleText_Corvale> {
 public:
  std::string TxtID;
  float TextWrapWidth = 0;  // scene units; 0: no wrapping
  float textFontSize = 0;   // the base size, taken from the mesh

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetLocaleTextID(std::string_view id, float wrapWidth);
  void SetLocaleFormattedTextID(std::string_view id, std::string_view key, std::string_view value, float wrapWidth);
  void SetLocaleFormattedTextID_DefaultWrap(std::string_view id, std::string_view key, std::string_view value);
  void SetLocaleFormattedTextID(std::string_view id, const std::vector<TextFormation_Corvale>& pairs, float wrapWidth);
  void SetLocaleString(std::string_view text, std::string_view id, float wrapWidth);
  void SetLocaleFormattedString(std::string_view text, std::string_view key, std::string_view value,
                                std::string_view id, float wrapWidth);
  void SetLocaleFormattedString(std::string_view text, const std::vector<TextFormation_Corvale>& pairs,
                                std::string_view id, float wrapWidth);
  void SetLocaleStringWithWrap(std::string_view text);
  std::optional<std::string> GetLocaleString(std::string_view _txtID) const;
  void WrapText();
  void WrapText(float wrapWidth, bool OverWriteCurrentWrapValue);

 private:
  TextMesh* Mesh() const;
  void ShowTextById(std::string_view id, const std::vector<TextFormation_Corvale>& pairs, float wrapWidth);
  void ShowText(std::string text, std::string_view id, float wrapWidth);
  void SizeStep();
  void ScaleStep(float factor);
  SubscriptionId sub_ = 0;
};

}  // namespace pel
