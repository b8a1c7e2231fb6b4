// The computer opponent's placement step: draw a remaining group at random, place it on the mirrored
// board (a counter here), choose the next delay from who is ahead and schedule it. Goal: <= 0.1 ms.
#include <benchmark/benchmark.h>

#include "multiplayer/ai_manager.h"
#include "multiplayer/match_stand_in.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

void BM_AIPlacement(benchmark::State& state) {
  test::EngineHarness h;
  int placed = 0;
  AIManager::board.exists = [] { return true; };
  AIManager::board.totalGeneratedGroup = [] { return 40; };
  AIManager::board.isShowLoading = [] { return false; };
  AIManager::board.placeGroup = [&placed](int) { ++placed; };
  AIManager::board.playerGroups = [] { return 3; };
  AIManager* ai = h.engine().CreateObject("AIManager")->AddComponent<AIManager>();
  ai->prng().Seed(1);
  std::vector<int> groups(40);
  for (int i = 0; i < 40; ++i) groups[static_cast<std::size_t>(i)] = i;
  for (auto _ : state) {
    if (ai->GroupNoList.size() < 2) ai->GroupNoList = groups;  // a fresh board's 40 groups
    ai->playAIPlayer();
    benchmark::DoNotOptimize(placed);
    // Untimed: the scheduled placement is dropped and the engine's queue emptied, as when it has run.
    state.PauseTiming();
    ai->CancelInvokeOnAIPlayer();
    h.Step();
    state.ResumeTiming();
  }
  AIManager::board = {};
}
BENCHMARK(BM_AIPlacement);

}  // namespace
}  // namespace pel
