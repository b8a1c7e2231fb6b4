// The one localisation manager of the main scene: the language list, the current language and its
// string table, the change of language (the new table is built on a worker and swapped in on the main
// thread, then announced; a later change drops an earlier build) and the first-run choice from the
// device language. A missing or malformed table keeps the current language and table, and is logged.
// Not responsible for putting texts on screen (LocalizationExtention and the text components do).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "shell/locale/locale_table.h"

namespace pel {

template <class T>
class WorkerTask;

class LocaleManager : public ComponentT<LocaleManager> {
 public:
  LocaleManager();
  LocaleManager(const LocaleManager&) = delete;  // one per game; never copied
  ~LocaleManager() override;

  // The first manager created; later ones do not replace it. Null when none lives.
  static LocaleManager* Instance() { return instance_.Get(); }

  std::vector<Locale> locales;
  std::optional<Locale> currentLocale;
  LocaleTable xDocLocaleDic;
  std::string Prelocale;  // language code of the last change begun

  // Raised on the main thread with the newly chosen language once its table is in place.
  static inline Event<const Locale&> OnLocaleChangedEvent;

  // The engine's name of the device language ("English", "ChineseSimplified", "Unknown", ...);
  // unset: "Unknown", so the app plug-in's language code decides.
  static inline std::function<std::string()> EngineLanguageName;

  // Begins a change of language; returns at once, the event follows when the table is ready.
  void ChangeLocale(const std::optional<Locale>& locale);
  void ChangeLocale(std::string_view languageName) { ChangeLocale(GetLocaleFromName(languageName)); }
  // The record named by the stored "CurrentLanguage" (default "English"); none when no record has it.
  std::optional<Locale> GetCurrentLocale() const;
  // The single record with that name; none when there is none (two records of one name: none, logged).
  std::optional<Locale> GetLocaleFromName(std::string_view LanguageName) const;
  // The text of an id in the current table; "" for an empty or unknown id.
  std::string GetTextFromID(std::string_view _txtID) const;
  std::string GetFormattedTextFromID(std::string_view _txtID, const TextFormation& formation,
                                     const TextFormation* formation2 = nullptr) const;
  // The first id in table order whose text is exactly `_text`; "" when none.
  std::string GetIDFromText(std::string_view _text) const;
  // The resource path of the localised picture folderName/imgID_<code> (code as written) when it
  // exists; none otherwise.
  std::optional<std::string> GetSpriteFromID(std::string_view folderName, std::string_view imgID) const;
  // The first-run choice from the device language (once per install: "DefaultLanguage").
  void flurryEventCall();
  std::string getSystemLanguage(bool isIgnoreHindi) const;

  // Builds begun and not yet swapped in or dropped.
  int buildsRunning() const;
  // Blocks until the table builds started so far have finished on their workers; their results arrive in
  // the next frame's input stage (tests step that frame instead of sleeping).
  void JoinBuildsForTests();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Clears the static parts (tests).
  static void ResetStaticsForTests();

 private:
  static inline Handle<LocaleManager> instance_;
  std::unique_ptr<WorkerTask<Result<LocaleTable>>> builder_;
};

// Texts by id for code that has no text object at hand: the manager's text, "" without a manager.
std::string LocalizedText(std::string_view id);

}  // namespace pel
