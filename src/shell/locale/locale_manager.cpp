// Language list, current language, string-table builds on a worker and the first-run choice.
#include "shell/locale/locale_manager.h"

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/worker_task.h"
#include "platform/formats/xml_document.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "shell/boot/app_plugin.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {
// Loads the language list, keeps the current language with its string table, and answers lookups
// by id, text or picture name. A change parses the table first, then hands the build to builder_,
// whose callback swaps the table in, stores the choice and raises the event. Prelocale holds the
// code of the change last begun, so that a repeated request is ignored. Awake has to create
// builder_ before OnEnable begins the first change.
constexpr std::string_view kTag = "LocaleManager";
}  // namespace

LocaleManager::LocaleManager() = default;
LocaleManager::~LocaleManager() = default;

std::string LocalizedText(std::string_view id) {
  LocaleManager* m = LocaleManager::Instance();
  return m ? m->GetTextFromID(id) : std::string();
}

void LocaleManager::Awake() {
  // The handle reads as null once its manager is gone, so a later scene's manager can take it.
  if (!instance_.Get()) instance_ = this;
  builder_ = std::make_unique<WorkerTask<Result<LocaleTable>>>(engine()->mainThreadQueue());
}

void LocaleManager::OnEnable() {
  if (auto asset = Resources::LoadText("Locale")) {
    auto data = ParseLocaleData(asset->text);
    if (data) {
      locales = std::move(data->LocaleManagerData);
    } else {
      LogError(kTag, data.error());
    }
  } else {
    LogError(kTag, "the language list \"Locale\" is missing");
  }
  // Needs the list loaded above: with no languages this is none, and ChangeLocale returns at once.
  currentLocale = GetCurrentLocale();
  // currentLocale already equals the argument here; the first build still starts because
  // ChangeLocale also asks for a non-empty table.
  ChangeLocale(currentLocale);
  // Queued after the stored language's change, so a different device language becomes the later
  // build and wins.
  Invoke("flurryEventCall", 0.0, [this] { flurryEventCall(); });
  Constants::FixNumberCulture();
}

// buildsRunning and JoinBuildsForTests accept the null left here.
void LocaleManager::OnDestroy() { builder_.reset(); }

std::optional<Locale> LocaleManager::GetLocaleFromName(std::string_view LanguageName) const {
  std::optional<Locale> found;
  for (const Locale& l : locales) {
    if (l.languageName != LanguageName) continue;
    // The scan goes on after a match, so a second record of the same name is noticed and gives
    // none instead of an arbitrary one.
    if (found) {
      LogError(kTag, "two languages are named " + std::string(LanguageName));
      return std::nullopt;
    }
    found = l;
  }
  return found;
}

std::optional<Locale> LocaleManager::GetCurrentLocale() const {
  const SettingsStore* store = engine() ? engine()->settingsStore() : nullptr;
  const std::string name = store ? store->GetString(keys::CurrentLanguage, "English") : std::string("English");
  return GetLocaleFromName(name);
}

void LocaleManager::ChangeLocale(const std::optional<Locale>& locale) {
  // While a build for "fr" is under way, a second request for "fr" stops here, but one for "en"
  // goes on.
  if (!locale || locale->languageLocale.empty() || locale->languageLocale == Prelocale) return;
  // Choosing the language already shown does nothing, unless a build for another one is under way
  // (then this choice is the latest and must win over it).
  if (!xDocLocaleDic.empty() && currentLocale && currentLocale->languageLocale == locale->languageLocale &&
      buildsRunning() == 0)
    return;

  const std::string resource = StringTableResourceName(locale->languageLocale);
  auto asset = Resources::LoadText(resource);
  if (!asset) {
    LogError(kTag, "string table " + resource + " is missing; the language stays " +
                       (currentLocale ? currentLocale->languageName : std::string("unset")));
    return;
  }
  // The parse runs on a worker while this thread waits for it.
  const std::string& text = asset->text;
  // The lambda may hold text by reference because the call returns only after the worker is done,
  // with asset still in scope.
  auto parsed = RunOnWorkerAndWait([&text] { return XmlDocument::Parse(text); });
  if (!parsed) {
    LogError(kTag, "string table " + resource + " is not well-formed (" + parsed.error() + "); the language stays " +
                       (currentLocale ? currentLocale->languageName : std::string("unset")));
    return;
  }
  // Set only once the table is found and parsed, so a failed attempt leaves the same language free
  // to be asked for again.
  Prelocale = locale->languageLocale;
  // Shared ownership keeps the document alive for the build, which goes on after this function
  // returns.
  auto doc = std::make_shared<XmlDocument>(std::move(*parsed));
  // A copy, because locale can refer to currentLocale, as it does from OnEnable, and the callback
  // reassigns that.
  const Locale chosen = *locale;
  builder_->Start([doc] { return BuildLocaleTable(*doc); },
                  [this, chosen, resource](Result<LocaleTable> table) {
                    if (!table) {
                      LogError(kTag, "string table " + resource + ": " + table.error() + "; the language stays " +
                                         (currentLocale ? currentLocale->languageName : std::string("unset")));
                      // Goes back to the code of the table still in use, so the language that
                      // failed can be tried again.
                      Prelocale = currentLocale && !xDocLocaleDic.empty() ? currentLocale->languageLocale : "";
                      return;
                    }
                    // The table is replaced first and the event raised last, since listeners look
                    // up their texts while the event runs.
                    xDocLocaleDic = std::move(*table);
                    if (SettingsStore* store = engine()->settingsStore()) {
                      store->SetString(keys::CurrentLanguage, chosen.languageName);
                      store->Save();
                    }
                    currentLocale = GetCurrentLocale();
                    // The lookup gives none when, for example, two records share the name; the
                    // chosen record is then used directly.
                    if (!currentLocale) currentLocale = chosen;
                    OnLocaleChangedEvent.Raise(chosen);
                  });
}

std::string LocaleManager::GetTextFromID(std::string_view _txtID) const {
  if (_txtID.empty()) return {};
  const std::string* t = xDocLocaleDic.Find(_txtID);
  return t ? *t : std::string();
}

std::string LocaleManager::GetFormattedTextFromID(std::string_view _txtID, const TextFormation& formation,
                                                  const TextFormation* formation2) const {
  std::string text = GetTextFromID(_txtID);
  if (text.empty()) return text;
  text = ReplaceAll(std::move(text), formation.Key, formation.Value);
  // Works on the result of the first pair: with A to B and then B to C, the text "A" ends as "C".
  if (formation2) text = ReplaceAll(std::move(text), formation2->Key, formation2->Value);
  return text;
}

std::string LocaleManager::GetIDFromText(std::string_view _text) const { return xDocLocaleDic.FindIdOfText(_text); }

std::optional<std::string> LocaleManager::GetSpriteFromID(std::string_view folderName, std::string_view imgID) const {
  if (!currentLocale) return std::nullopt;
  // Folder "flags", id "logo" and code "fr" give "flags/logo_fr"; the extensions serve the
  // existence check and are not part of the answer.
  std::string path = std::string(folderName) + "/" + std::string(imgID) + "_" + currentLocale->languageLocale;
  if (!Resources::FindFile(path, {".png", ".jpg"})) return std::nullopt;
  return path;
}

void LocaleManager::flurryEventCall() {
  SettingsStore* store = engine()->settingsStore();
  if (!store || store->GetInt(keys::DefaultLanguage, 0) != 0) return;
  // Set before the search, so the choice counts as made even when no listed language has the
  // device's code.
  store->SetInt(keys::DefaultLanguage, 1);
  const std::string code = getSystemLanguage(false);
  for (const Locale& l : locales) {
    if (l.languageLocale == code) {
      ChangeLocale(l);
      return;
    }
  }
}

std::string LocaleManager::getSystemLanguage(bool isIgnoreHindi) const {
  (void)isIgnoreHindi;
  const std::string name = EngineLanguageName ? EngineLanguageName() : std::string("Unknown");
  const auto answer = PluginUtilityCollection::getDeviceSelectedLanguage();
  return SystemLanguageCode(name, answer.value_or(""));
}

int LocaleManager::buildsRunning() const { return builder_ ? builder_->running() : 0; }

void LocaleManager::JoinBuildsForTests() {
  if (builder_) builder_->JoinWorkers();
}

// These statics outlive each manager; without the reset, listeners and the language hook of one
// test would reach into the next.
void LocaleManager::ResetStaticsForTests() {
  OnLocaleChangedEvent.Clear();
  EngineLanguageName = nullptr;
  instance_.Reset();
}

}  // namespace pel
