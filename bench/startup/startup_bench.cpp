// Speed of the main menu's daily countdown: one tick with the daily set complete (the daily window's
// rollover check, the device clock, the stored window start read back, the text written on the daily
// button). The world is the main menu stepped by the headless harness; the goal is 50 us a tick.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "menus/main_menu.h"
#include "platform/base/datetime.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"
#include "state/session/session_manager.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

struct World {
  fs::path root = fs::temp_directory_path() / "pel_bench_startup";
  std::unique_ptr<SettingsStore> store;
  test::EngineHarness harness;
  Engine& engine = harness.engine();
  UiSystem ui{engine};

  World() {
    fs::remove_all(root);
    fs::create_directories(root / "persistent");
    Files::SetPersistentDataPath((root / "persistent").string());
    store = std::make_unique<SettingsStore>((root / "settings.sqlite3").string());
    engine.SetSettingsStore(store.get());
    engine.SetScreenSize(540, 960);
    (void)ui.LoadDefaultFont(Resources::AssetsFolder());
    store->SetInt(keys::GDPRPopup, 1);
    GameObject* p = engine.CreateObject("UserProfile");
    p->SetActive(false);
    p->AddComponent<UserProfile>()->persistantPath = (root / "persistent").string();
    p->SetActive(true);
    BuildMainMenuScene(engine);
    harness.Advance(4.0);  // the menu's start and its entry animation are over
    // The set is complete and 5,000 s of the window are left.
    const DeviceMoment now = DeviceClock::Now();
    const CivilTime utc = AddSeconds(now.local, -now.utcOffsetSeconds);
    store->SetString(keys::DailyPuzzleLastPlayedMode, "Complete");
    store->SetString(keys::Dailypuzzle_Timer, FormatGeneralDate(AddSeconds(utc, -81'400)));
  }
  ~World() { Files::SetPersistentDataPath(""); }
};

void BM_DailyCountdownTick(benchmark::State& state) {
  static World w;
  MainMenu* menu = MainMenu::Instance();
  for (auto _ : state) menu->DP24HoursTimer1();
  const GameObject* timer = FindByPath(w.engine, "UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnDailyChallenge/txt_24HoutTimer");
  if (timer == nullptr || !timer->activeSelf()) state.SkipWithError("the countdown is not showing");
}
BENCHMARK(BM_DailyCountdownTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
