// Speed of the main menu: showing it again after a level (the close request that hid it is undone by
// opening "MainMenu": the show steps, the subscriptions, and the frame that follows), and one frame of its
// entry animation while the buttons pop in. The main scene's shell with the profile steps through the
// headless harness.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../support/game_world.h"
#include "menus/main_menu.h"
#include "platform/anim/anim_system.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_system.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

struct World : bench::GameWorld {
  AnimSystem anim{engine};
  StackManager* stack = nullptr;
  MainMenu* menu = nullptr;

  World() : GameWorld("pel_bench_main_menu", false) {
    InputController::ResetState();
    GameObject* detector = engine.CreateObject("OrientationDetector");
    detector->SetActive(false);
    detector->AddComponent<OrientationDetector>()->_gameOrientation = GameOrientation::AutoRotation;
    detector->SetActive(true);
    AddProfileAndMenu();
    stack = StackManager::instance.Get();
    menu = MainMenu::Instance();
    harness.Advance(3.0);  // the first entry animation has ended
  }
  ~World() {
    InputController::ResetState();
    harness.Step();
  }
  // The close request of an entry: the menu is hidden where it stands.
  void Hide() {
    stack->OnBackButtonPressed(true);
    harness.Step();
  }
};

// Showing the menu again after a level: "MainMenu" opened over its hidden self and the next frame.
void BM_MainMenuShownAgain(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    state.PauseTiming();
    w.Hide();
    state.ResumeTiming();
    w.stack->SpawnUIScreen("MainMenu", false, true);
    w.harness.Step();
  }
}
BENCHMARK(BM_MainMenuShownAgain)->Unit(benchmark::kMicrosecond);

// One frame while the mode buttons, the offers and the top bar pop in (0.75 s to 1.9 s of an entry
// animation; a new one is started, untimed, once that span has passed).
void BM_MainMenuEntryAnimationFrame(benchmark::State& state) {
  World w;
  std::int64_t end = 0;
  for (auto _ : state) {
    if (w.harness.frame() >= end) {
      state.PauseTiming();
      w.Hide();
      w.stack->SpawnUIScreen("MainMenu", false, true);
      const std::int64_t shown = w.harness.frame();
      w.harness.StepTo(shown + 45);  // 0.75 s: the mode buttons start popping in
      end = shown + 114;             // 1.9 s: the top bar has finished
      state.ResumeTiming();
    }
    w.harness.Step();
  }
}
BENCHMARK(BM_MainMenuEntryAnimationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
