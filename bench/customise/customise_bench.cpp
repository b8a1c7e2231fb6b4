// Speed of the customisation windows: opening the shop with both of its tabs built (the lists of 8 themes
// and 16 avatars, the cells filled) and its first frame, in portrait and landscape; and repainting the
// largest generated level when the theme changes (every painter of the board, the tray and the window).
// Pictures are drawn once per texture store and shared, so the first opening pays for them outside the
// loop; the look of the next theme is loaded outside the timing as well (the equip does that).
#include <benchmark/benchmark.h>

#include "../support/game_world.h"
#include "../support/largest_level.h"
#include "customise/customize_shop_popup.h"
#include "gameplay/window/gameplay.h"
#include "platform/physics/physics_system.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// The largest level open in the level window, every theme owned.
struct World : bench::GameWorld {
  PhysicsSystem physics{engine};
  Gameplay* gameplay = nullptr;

  World() : GameWorld("pel_bench_customise") {
    PutLevel(1, bench::LargestLevelText());
    store->SetInt("FisrttimeHelpDone", 2);
    AddProfileAndMenu(true, true);
    RegisterGameplayWindowTemplate();
    for (int id = 0; id < 8; ++id) profile->userProfileData()->AddToEnabledThemes(id);
    Step();
    UserProfile::SetCurrentLevel(1);
    gameplay = StackManager::instance->SpawnUIScreen("Gameplay", false, true)->GetComponent<Gameplay>();
    WaitReady();
  }
  void Step() { harness.Step(); }
  void WaitReady() {
    for (int i = 0; i < 600 && !(gameplay->levelReady && InputController::canInput()); ++i) Step();
  }
  // The shop opened as its openers do, both tabs built (the second by a tab choice), its first frame.
  void OpenBothTabs() {
    GameObject* w = StackManager::instance->SpawnUIScreen("CustomizeShopPopup", false, 0, true, false);
    auto* shop = w->GetComponent<CustomizeShopPopup>();
    shop->setTab(Origin::none);
    shop->onAvatarBtn();
    Step();
    benchmark::DoNotOptimize(ui.drawList().indices.size());
  }
  void CloseShop() {
    StackManager::instance->OnBackButtonPressed(true);
    for (int i = 0; i < 30; ++i) Step();
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_ShopBothTabs(benchmark::State& state) {
  World& w = TheWorld();
  const bool landscape = state.range(0) != 0;
  w.engine.SetScreenSize(landscape ? 960 : 540, landscape ? 540 : 960);
  w.Step();
  w.OpenBothTabs();  // the pictures, drawn once
  w.CloseShop();
  for (auto _ : state) {
    w.OpenBothTabs();
    state.PauseTiming();
    w.CloseShop();
    state.ResumeTiming();
  }
  w.engine.SetScreenSize(540, 960);
  w.Step();
}
BENCHMARK(BM_ShopBothTabs)->Arg(0)->Arg(1)->ArgName("landscape")->Unit(benchmark::kMillisecond);

void BM_RepaintLargestLevel(benchmark::State& state) {
  World& w = TheWorld();
  w.WaitReady();
  int theme = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.store->SetString(keys::StatusThemeKey(theme), "0");
    theme = (theme + 1) % 8;
    w.store->SetString(keys::StatusThemeKey(theme), "1");
    w.profile->ThemeImageContainer();
    state.ResumeTiming();
    CustomizeShopPopup::OnThemeChanged.Raise();
  }
  state.counters["painters"] = static_cast<double>(CustomizeShopPopup::OnThemeChanged.listenerCount());
  state.counters["cells"] = static_cast<double>(w.gameplay->parentTransform->childCount());
}
BENCHMARK(BM_RepaintLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
