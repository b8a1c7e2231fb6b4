// A purchase's commit, in a folder of the build tree (a real disk): a power pack bought with coins, paid
// and granted in one save of the player record (record form, encryption, atomic write with its flush and
// rename), and an item kept in the settings store (lives, a daily puzzle's unlock) bought with coins: the
// item with a note of the payment in one settings commit, the record's save, the note's removal. The goal
// is at most 3 ms a purchase.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

// Both ways on the same disk: `oneSave` the purchase as it is made (one save of the record), otherwise the
// spend and the grant saved one after the other (how a purchase was made before), for comparison.
void PurchaseCommit(benchmark::State& state, bool oneSave, bool settingsItem = false) {
  std::string tmpl = std::string(PELMORA_BINARY_DIR) + "/bench-buy-XXXXXX";
  const std::string folder = mkdtemp(tmpl.data());
  Files::SetPersistentDataPath(folder);
  {
    SettingsStore store(folder + "-settings.sqlite3");
    test::EngineHarness harness;
    harness.engine().SetSettingsStore(&store);
    UserProfile* profile = harness.engine().CreateObject("UserProfile")->AddComponent<UserProfile>();
    harness.Step();
    for (auto _ : state) {
      state.PauseTiming();
      if (profile->GetTotalCoin() < 150) profile->UpdateTotalCoin(1'000'000, CoinType::freeCoins, false);
      state.ResumeTiming();
      if (settingsItem) {
        if (!profile->BuyWithCoins(150, "lives", [](SettingsStore& s) { s.SetInt("BenchLives", s.GetInt("BenchLives") + 1); }))
          state.SkipWithError("not bought");
      } else if (oneSave) {
        if (!profile->BuyPowerWithCoins(GameDataType::MagnetPower, 1, 150)) state.SkipWithError("not bought");
      } else {
        profile->UpdateTotalCoin(-150, CoinType::spentCoins, false);
        profile->UpdatePowerCount(GameDataType::MagnetPower, 1);
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::remove(folder + "-settings.sqlite3", ec);
}
void BM_PowerPackPurchaseCommit(benchmark::State& state) { PurchaseCommit(state, true); }
BENCHMARK(BM_PowerPackPurchaseCommit)->Unit(benchmark::kMillisecond);
void BM_PowerPackAsTwoSaves(benchmark::State& state) { PurchaseCommit(state, false); }
BENCHMARK(BM_PowerPackAsTwoSaves)->Unit(benchmark::kMillisecond);
void BM_SettingsItemPurchaseCommit(benchmark::State& state) { PurchaseCommit(state, true, true); }
BENCHMARK(BM_SettingsItemPurchaseCommit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
