// The language picker and the text-mesh wrap. Opening "SelectLanguage" over the menu with 29 available
// languages (the window's copy, its start routine building and ticking the rows, one frame's layout and
// draw list) has a budget of 3 ms; wrapping a 100-word text on a text mesh by measuring each growing line
// has a budget of 1 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_system.h"
#include "settings/settings_popup.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/locale_manager_corvale.h"
#include "shell/windows/stack_manager.h"

namespace pel {
namespace {

std::string TempDir(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

struct PickerWorld {
  std::string dir = TempDir("pel_bench_picker_");
  SettingsStore store{dir + "/settings.sqlite3"};
  Engine engine;
  UiSystem ui{engine};
  LocaleManager* locale = nullptr;
  StackManager* stack = nullptr;

  PickerWorld() {
    engine.SetSettingsStore(&store);
    engine.SetScreenSize(540, 960);
    if (!ui.LoadDefaultFont(std::string(PELMORA_SOURCE_DIR) + "/assets").ok()) std::abort();
    Files::SetPersistentDataPath(dir + "/persistent");
    locale = engine.CreateObject("LocaleManager")->AddComponent<LocaleManager>();
    BuildMainMenuScene(engine);
    RegisterSettingsWindowTemplates();
    stack = StackManager::instance.Get();
    // 29 available languages; English is current (its table ships).
    std::vector<Locale> list = locale->locales;
    while (list.size() < 29) {
      Locale l = list.back();
      l.languageName = "Language" + std::to_string(list.size());
      l.languageTitle = "Language " + std::to_string(list.size());
      l.languageLocale = "L" + std::to_string(list.size());
      list.push_back(l);
    }
    locale->locales = list;
    for (int i = 0; i < 120; ++i) engine.Step(16'667, {});
  }
  ~PickerWorld() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_OpenSelectLanguageWith29Rows(benchmark::State& state) {
  PickerWorld w;
  for (auto _ : state) {
    GameObject* window = w.stack->SpawnUIScreen("SelectLanguage", false, true);
    w.engine.Step(16'667, {});  // its start routine builds the rows; layout and draw list
    benchmark::DoNotOptimize(window);
    state.PauseTiming();
    w.stack->OnBackButtonPressed(true);
    for (int i = 0; i < 30; ++i) w.engine.Step(16'667, {});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSelectLanguageWith29Rows)->Unit(benchmark::kMillisecond);

void BM_WrapAHundredWordText(benchmark::State& state) {
  Engine engine;
  UiSystem ui{engine};
  if (!ui.LoadDefaultFont(std::string(PELMORA_SOURCE_DIR) + "/assets").ok()) std::abort();
  GameObject* o = engine.CreateObject("Label");
  o->AddComponent<TextMesh>()->fontSize = 40;
  auto* text = o->AddComponent<LocaleText_Corvale>();
  text->TextWrapWidth = 60;  // world units: about ten words a line
  std::string words;
  for (int i = 0; i < 100; ++i) words += (i ? " " : "") + std::string(i % 3 ? "shape" : "triangle") + std::to_string(i);
  for (auto _ : state) {
    text->SetLocaleStringWithWrap(words);
    benchmark::DoNotOptimize(o->GetComponent<TextMesh>()->text.data());
  }
}
BENCHMARK(BM_WrapAHundredWordText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel

