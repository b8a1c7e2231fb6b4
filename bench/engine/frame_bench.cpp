// The cost of one engine frame with 2,000 active objects carrying components (update and late
// update each), 200 running routines and 200 pending delayed calls.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace pel {
namespace {

class Spinner : public ComponentT<Spinner> {
 public:
  float angle = 0.0f;
  void Update() override { angle += 90.0f * engine()->deltaSeconds(); }
  void LateUpdate() override {
    // One subtraction is enough while a frame adds no more than 360 degrees, that is, lasts up to
    // 4 s at 90 degrees a second.
    if (angle > 360.0f) angle -= 360.0f;
  }
};

class Marker : public ComponentT<Marker> {
 public:
  int value = 0;
};

class Timed : public ComponentT<Timed> {
 public:
  int ticks = 0;
  Routine Loop(double seconds) {
    // Never returns, so a started routine stays in the running count for the whole measurement.
    for (;;) {
      co_await WaitSeconds{seconds};
      ++ticks;
    }
  }
};

void BM_Frame2000Objects200Routines200Calls(benchmark::State& state) {
  Engine engine;
  std::vector<Timed*> timed;
  // 100 groups of 19 children plus the group itself make the 2,000 objects, each with a Spinner.
  for (int g = 0; g < 100; ++g) {
    GameObject* group = engine.CreateObject("Group_" + std::to_string(g));
    for (int i = 0; i < 19; ++i) {
      GameObject* cell = group->CreateChild(std::to_string(i));
      cell->AddComponent<Spinner>();
      cell->AddComponent<Marker>()->value = i;
    }
    group->AddComponent<Spinner>();
    timed.push_back(group->AddComponent<Timed>());
  }
  for (int i = 0; i < 200; ++i) {
    // Two rounds over the 100 groups: calls 0 and 100 both land on group 0, giving each Timed two
    // routines and two repeating calls.
    Timed* t = timed[static_cast<std::size_t>(i % 100)];
    // Waits spread from 0.25 s to 0.74 s, so the routines don't all resume in the same frame.
    t->StartRoutine(t->Loop(0.25 + 0.01 * (i % 50)));
    t->InvokeRepeating("Tick", 0.5 + 0.01 * (i % 30), 0.5, [t] { ++t->ticks; });
  }
  std::int64_t frame = 0;
  engine.Step(0);
  for (auto _ : state) {
    ++frame;
    // Differences of consecutive frame times add up to the total elapsed time, without drift.
    engine.Step(FrameTime(frame) - FrameTime(frame - 1));
  }
  state.counters["objects"] = static_cast<double>(engine.objectCount());
  state.counters["routines"] = static_cast<double>(engine.runningRoutineCount());
  state.counters["calls"] = static_cast<double>(engine.pendingCallCount());
}
BENCHMARK(BM_Frame2000Objects200Routines200Calls)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
