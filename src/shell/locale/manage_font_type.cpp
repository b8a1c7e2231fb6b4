// Language fonts and the language-font switch (manage_font_type.h, localization_extention.h).
#include "shell/locale/manage_font_type.h"

#include <tuple>
#include <vector>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/resources.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/localization_extention.h"

namespace pel {

namespace {
constexpr const char* kTag = "LanguageFont";
// The one language that draws with a font of its own.
constexpr std::string_view kOwnFontLanguage = "Hindi";
}  // namespace

int LanguageFontId(Engine* engine, const std::string& path) {
  UiSystem* ui = UiSystem::Of(engine);
  static std::vector<std::tuple<const UiSystem*, std::uint64_t, std::string, int>> loaded;
  const std::uint64_t serial = ui ? ui->textures().Serial() : 0;
  for (const auto& [u, s, p, id] : loaded)
    if (u == ui && s == serial && p == path) return id;
  int id = -1;
  const auto file = Resources::FindFile(path, {".ttf", ".otf"});
  if (ui && file) {
    if (auto font = ui->atlas().LoadFont(*file)) id = *font;
    else LogWarning(kTag, "the font " + path + " cannot be read: " + font.error());
  } else {
    LogWarning(kTag, "no font at " + path);
  }
  loaded.emplace_back(ui, serial, path, id);
  return id;
}

void LocalizationExtention::OnManageFontType(Text* text) {
  if (!text) return;
  GameObject* o = text->gameObject();
  ManageFontType* kept = o->GetComponent<ManageFontType>();
  if (!kept) {
    kept = o->AddComponent<ManageFontType>();
    kept->originalFont = text->font;
  }
  LocaleManager* manager = LocaleManager::Instance();
  const auto locale = manager ? manager->GetCurrentLocale() : std::nullopt;
  if (locale && locale->languageName == kOwnFontLanguage && !locale->LanguageFont.empty()) {
    // A language font that cannot be read leaves the text in its own font rather than the default.
    const int font = LanguageFontId(o->engine(), locale->LanguageFont);
    text->font = font >= 0 ? font : kept->originalFont;
    return;
  }
  text->font = kept->originalFont;
}

}  // namespace pel
