// Speed of the level window: opening the largest generated level (find, read, build the board and the
// tray, first frame drawn), a frame of the window at rest, and drawing that frame with the software
// rasterizer at 540 x 960.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "gameplay/window/gameplay.h"
#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_system.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/core/constants.h"
#include "state/profile/customise_theme.h"
#include "state/profile/user_profile.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

std::string LargestLevel() {
  std::span<const int> hard{Constants::ClassicHardLevel.data(), Constants::ClassicHardLevel.size()};
  std::string best;
  for (const LevelJob& job : AllLevelJobs(hard)) {
    std::string text = WriteLevelFile(GenerateLevel(job.folder, job.name, job.shape));
    if (text.size() > best.size()) best = std::move(text);
  }
  return best;
}

// The main scene's shell with the profile and the real level window, the largest level as level 1 of
// the persistent folder.
struct World {
  fs::path root = fs::temp_directory_path() / "pel_bench_level_window";
  std::unique_ptr<SettingsStore> store;
  Engine engine;
  UiSystem ui{engine};
  Micros now = 0;
  std::int64_t frame = 0;
  Gameplay* gameplay = nullptr;

  World() {
    fs::remove_all(root);
    fs::create_directories(root / "persistent/Levels");
    std::ofstream(root / "persistent/Levels/1.xml", std::ios::binary) << LargestLevel();
    Files::SetPersistentDataPath((root / "persistent").string());
    store = std::make_unique<SettingsStore>((root / "settings.sqlite3").string());
    engine.SetSettingsStore(store.get());
    engine.SetScreenSize(540, 960);
    (void)ui.LoadDefaultFont(Resources::AssetsFolder());
    GameObject* p = engine.CreateObject("UserProfile");
    p->SetActive(false);
    UserProfile* profile = p->AddComponent<UserProfile>();
    profile->persistantPath = (root / "persistent").string();
    if (auto t = LoadThemeAsset(kDefaultThemeId)) profile->customiseThemeData = std::make_shared<const CustomiseThemeChanger>(*t);
    p->SetActive(true);
    BuildMainMenuScene(engine);
    RegisterGameplayWindowTemplate();
    Step();
    UserProfile::SetCurrentLevel(1);
    gameplay = StackManager::instance->SpawnUIScreen("Gameplay", false, true)->GetComponent<Gameplay>();
    for (int i = 0; i < 600 && !(gameplay->levelReady && InputController::canInput()); ++i) Step();
  }
  ~World() {
    Files::SetPersistentDataPath("");
  }
  void Step() {
    ++frame;
    const Micros t = FrameTime(frame);
    engine.Step(t - now, {});
    now = t;
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_OpenLargestLevel(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    w.gameplay->ResetCurrentLevelData();
    w.Step();
    state.ResumeTiming();
    w.gameplay->LoadNextLevel();  // finds and reads the level, builds board and tray
    w.Step();                     // the first frame drawn
    benchmark::DoNotOptimize(w.ui.drawList().indices.size());
  }
  state.counters["cells"] = static_cast<double>(w.gameplay->parentTransform->childCount());
  // Leave the level running for the next benchmarks.
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
}
BENCHMARK(BM_OpenLargestLevel)->Unit(benchmark::kMillisecond);

void BM_FrameAtRest(benchmark::State& state) {
  World& w = TheWorld();
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
  for (auto _ : state) w.Step();
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_RasterizeFrame540x960(benchmark::State& state) {
  World& w = TheWorld();
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
  w.Step();
  PixelImage target;
  ComposedFills fills;  // kept from frame to frame, as a presenter keeps them
  for (auto _ : state) {
    Rasterize(w.ui.drawList(), w.ui.textures(), target, fills);
    benchmark::DoNotOptimize(target.pixels.data());
  }
}
BENCHMARK(BM_RasterizeFrame540x960)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
