// Recording an analytics event on the main thread: the facade's call (name, parameters, trace line,
// queue) with the simulated service's writer thread appending to a log in the build tree, for an
// event without a guard and for a guarded level event (a settings read and write); and the service's
// own queueing call. One iteration records a burst of 100 events (the figure is per burst; the
// per-event time is the counter "us_per_event"); the writer then catches up outside the timing, so the
// queue never fills and nothing is dropped. The file writes happen on the writer thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/services/analytics_service.h"
#include "platform/storage/settings_store.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"

namespace pel {
namespace {

struct AnalyticsWorld {
  AnalyticsWorld() {
    std::string tmpl = std::string(PELMORA_BINARY_DIR) + "/bench-analytics-XXXXXX";
    dir = mkdtemp(tmpl.data());
    settings = std::make_unique<SettingsStore>(dir + "-settings.sqlite3");
    engine.SetSettingsStore(settings.get());
    service = std::make_unique<SimulatedAnalyticsService>(dir + "/analytics.jsonl");
    FirebaseController::SetAnalyticsService(service.get());
    FirebaseController::firebaseInitialized = true;
    facade = engine.CreateObject("FirebaseController")->AddComponent<Analytics>();
    // The trace lines go to a log the program keeps, not to a terminal.
    previousSink = SetLogSink([](const LogLine&) {});
  }
  ~AnalyticsWorld() {
    SetLogSink(previousSink);
    service->Flush();
    FirebaseController::firebaseInitialized = false;
    FirebaseController::SetAnalyticsService(nullptr);
    engine.Destroy(facade->gameObject());
    service.reset();
    settings.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::remove(dir + "-settings.sqlite3", ec);
  }
  std::string dir;
  Engine engine;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<SimulatedAnalyticsService> service;
  Analytics* facade = nullptr;
  LogSink previousSink;
};

constexpr int kBurst = 100;

template <class Record>
void Bursts(benchmark::State& state, AnalyticsWorld& w, Record record) {
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) record();
    state.PauseTiming();
    w.service->Flush();
    w.settings->CommitPending();
    state.ResumeTiming();
  }
  state.counters["us_per_event"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBurst * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["dropped"] = static_cast<double>(w.service->linesDropped());
}

void BM_FacadeEvent(benchmark::State& state) {
  AnalyticsWorld w;
  Bursts(state, w, [&] { w.facade->LogPowerUsedEvent("hint", "classic", "27"); });
}
BENCHMARK(BM_FacadeEvent)->Unit(benchmark::kMicrosecond);

void BM_FacadeGuardedLevelEvent(benchmark::State& state) {
  AnalyticsWorld w;
  int level = 0;
  Bursts(state, w, [&] { w.facade->LogLevelStartEvent("classic", ++level); });
}
BENCHMARK(BM_FacadeGuardedLevelEvent)->Unit(benchmark::kMicrosecond);

void BM_ServiceLogEvent(benchmark::State& state) {
  AnalyticsWorld w;
  Bursts(state, w, [&] { w.service->LogEvent("level_started", {{"classic", std::string("level-12")}}); });
}
BENCHMARK(BM_ServiceLogEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
