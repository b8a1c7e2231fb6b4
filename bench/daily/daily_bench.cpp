// Speed of the daily challenge window: from opening "DailyChallenge" over the main menu, with all three
// puzzles done and their three pictures in the cache, to the frame in which the pictures are shown (the
// countdown's first tick, the reward texts, the marks, three cache files read and decoded).
#include <benchmark/benchmark.h>

#include "../support/game_world.h"
#include "daily/daily_challenge.h"
#include "daily/daily_rules.h"
#include "kit/art/thumbnail_rules.h"
#include "kit/art/thumbnail_rig.h"
#include "shell/windows/stack_manager.h"

namespace pel {
namespace {

struct World : bench::GameWorld {
  World() : GameWorld("pel_bench_daily") {
    AddProfileAndMenu();
    RegisterDailyWindowTemplates();
    harness.Step();
    // Three pictures: a board-like silhouette of white cells on transparent black.
    PixelImage picture;
    picture.width = kThumbnailWidth;
    picture.height = kThumbnailHeight;
    picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height * 4), 0);
    for (int y = 20; y < 180; ++y)
      for (int x = 30; x < 214; ++x)
        if (((x / 40) + (y / 40)) % 2 == 0)
          for (int c = 0; c < 4; ++c) picture.pixels[static_cast<std::size_t>((y * picture.width + x) * 4 + c)] = 255;
    for (int d = 1; d <= 3; ++d) {
      WriteCachedPicture((root / "persistent").string(), "DailyChallengeLevelsIcon", std::to_string(d), picture);
      store->SetString(DailyPlayedKey(d), "1");
      store->SetInt(DailyLevelKey(d), 2);
    }
  }
};

void BM_OpenDailyChallengeWithThreeCachedPictures(benchmark::State& state) {
  World w;
  int shown = 0;
  for (auto _ : state) {
    GameObject* window = StackManager::instance->SpawnUIScreen("DailyChallenge", false, true);
    DailyChallenge* daily = window ? window->GetComponent<DailyChallenge>() : nullptr;
    if (daily == nullptr) {
      state.SkipWithError("the daily window does not open");
      break;
    }
    for (int i = 0; i < 10 && (daily->picturesFromCache < 3 || daily->chainRunning); ++i) w.harness.Step();
    shown = daily->picturesFromCache;
    state.PauseTiming();
    StackManager::instance->PopScreeen();
    w.engine.Destroy(window);
    w.harness.Step();
    state.ResumeTiming();
  }
  state.counters["pictures"] = shown;
}
BENCHMARK(BM_OpenDailyChallengeWithThreeCachedPictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
