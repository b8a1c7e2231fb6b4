// Speed of the lives and the power shop: one tick of the lives countdown with the main menu's panel
// showing it (the countdown text, the panel's localised line), and opening the power shop (the window
// copied from its template, its rows filled from the shop string, the first frame drawn). The world is
// the main menu with the level window's templates, stepped by the headless harness.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../support/game_world.h"
#include "gameplay/window/gameplay.h"
#include "kit/lives/life_controller.h"
#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_system.h"
#include "shell/windows/stack_manager.h"
#include "shops/power_shop_popup.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

struct World : bench::GameWorld {
  World() : GameWorld("pel_bench_lives") {
    AddProfileAndMenu();
    RegisterGameplayWindowTemplate();
    harness.Advance(4.0);  // past the lives' start routine
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_LivesTickWithPanel(benchmark::State& state) {
  (void)TheWorld();  // the menu with its lives panel
  LifeController* lives = LifeController::Instance();
  lives->ReduceLife(1);  // the countdown runs from here
  for (auto _ : state) {
    if (lives->RefillTime < 10) lives->RefillTime = lives->refillDurationSeconds;  // never refill in the loop
    lives->StartLifeTimer();
  }
  state.counters["listeners"] = static_cast<double>(LifeController::OnLifeTimerUpdateEvent.listenerCount());
  benchmark::DoNotOptimize(lives->RefillTime);
}
BENCHMARK(BM_LivesTickWithPanel)->Unit(benchmark::kMicrosecond);

void BM_OpenPowerShop(benchmark::State& state) {
  World& w = TheWorld();
  StackManager* stack = StackManager::instance.Get();
  for (auto _ : state) {
    GameObject* shop = stack->SpawnUIScreen("PowerShopPopup", false, true);
    shop->GetComponent<PowerShopPopup>()->thisPowerDataType = 2;
    w.harness.Step();
    w.harness.Step();  // the rows are filled 0.01 s after the opening
    state.PauseTiming();
    stack->OnBackButtonPressed(true);
    for (int i = 0; i < 60; ++i) w.harness.Step();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPowerShop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
