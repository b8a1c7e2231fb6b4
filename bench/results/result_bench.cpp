// Speed of the level-complete popup over an open level window: opening it (built from its template, its
// opening steps and the first frame drawn) and a frame while its nine coins fly to the counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../support/game_world.h"
#include "gameplay/board_builder.h"
#include "gameplay/window/gameplay.h"
#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics_system.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_system.h"
#include "play/level_file_writer.h"
#include "results/level_complete/level_completed_popup.h"
#include "results/results_windows.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/profile/customise_theme.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"

namespace pel {
namespace {


struct World : bench::GameWorld {
  PhysicsSystem physics{engine};

  World() : GameWorld("pel_bench_results") {
    PutLevel(1, WriteLevelFile(test::BoardContent({"02:aa 13:bb"})));
    store->SetInt("FisrttimeHelpDone", 2);
    AddProfileAndMenu(true);
    RegisterGameplayWindowTemplate();
    RegisterResultWindows();
    harness.Step();
    UserProfile::SetCurrentLevel(1);
    StackManager::instance->SpawnUIScreen("Gameplay", false, true);
    for (int i = 0; i < 600; ++i) harness.Step();
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void ClosePopup(World& w) {
  if (LevelCompletedPopupAB::Instance()) StackManager::instance->OnBackButtonPressed(true);
  for (int i = 0; i < 3; ++i) w.harness.Step();
  InputController::ResetState();
}

void BM_OpenLevelCompletePopup(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    StackManager::instance->SpawnUIScreen("LevelCompletedPopupAB", false, true);
    w.harness.Step();  // its first frame drawn
    benchmark::DoNotOptimize(w.ui.drawList().indices.size());
    state.PauseTiming();
    ClosePopup(w);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLevelCompletePopup)->Unit(benchmark::kMillisecond);

int FlyingCoins(const LevelCompletedPopupAB& popup) {
  GameObject* coins = popup.EarnedCoins->Find("coins");
  int n = 0;
  for (std::size_t i = 0; coins && i < coins->childCount(); ++i) n += coins->GetChild(i)->name() == "FlyingCoin";
  return n;
}

void BM_FrameNineFlyingCoins(benchmark::State& state) {
  World& w = TheWorld();
  ClosePopup(w);
  StackManager::instance->SpawnUIScreen("LevelCompletedPopupAB", false, true);
  for (int i = 0; i < 240; ++i) w.harness.Step();  // past the popup's own reveal and coin flight
  LevelCompletedPopupAB* popup = LevelCompletedPopupAB::Instance();
  const Handle<GameObject> origin = popup->EarnedCoins->Find("coins/img_CoinIcon");
  const Handle<GameObject> target = popup->btnCoinPurchase->Find("imgCoinPurchase_sliced");
  // Frames while the flight's coins are in the air (up to nine at once; the first lands after 0.35 s).
  int inFlight = 0;
  for (auto _ : state) {
    if (FlyingCoins(*popup) == 0) {
      state.PauseTiming();
      RoutineHandle flight = popup->StartRoutine(popup->CoinCollectingAnimation(origin, target));
      for (int i = 0; i < 12 && FlyingCoins(*popup) < 7; ++i) w.harness.Step();
      (void)flight;
      state.ResumeTiming();
    }
    inFlight = std::max(inFlight, FlyingCoins(*popup));
    w.harness.Step();
  }
  state.counters["coins_in_flight"] = inFlight;
  ClosePopup(w);
}
BENCHMARK(BM_FrameNineFlyingCoins)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
