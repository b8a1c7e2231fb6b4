// The consent controller's hot paths: the erasure due test as the main menu runs it (a settings read and
// the number parse; goal at most 0.1 ms), a crash-report breadcrumb through the service controller
// (goal at most 2 us), and the wipe of a data folder of 1,000 files in 20 subfolders with its settings
// (goal at most 200 ms; the folder is refilled outside the timing).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/crash_reporter.h"
#include "platform/storage/settings_store.h"
#include "state/config/data_wipe.h"
#include "state/config/firebase_controller.h"
#include "state/config/gdpr_controller.h"

namespace pel {
namespace {

struct BenchFolder {
  BenchFolder() {
    std::string tmpl = std::string(PELMORA_BINARY_DIR) + "/bench-consent-XXXXXX";
    path = mkdtemp(tmpl.data());
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

void BM_DueTest(benchmark::State& state) {
  BenchFolder folder;
  SettingsStore store(folder.path + "/settings.sqlite3");
  store.SetString("DataEraseEndDate", "1715385540");
  for (auto _ : state) benchmark::DoNotOptimize(GDPRController::IsDeleteRequestInProcess(&store, 1715385000));
}
BENCHMARK(BM_DueTest);

void BM_Breadcrumb(benchmark::State& state) {
  FirebaseController::firebaseInitialized = true;
  const std::string line = "Button tapped: SettingsPopup/Panel/btnClose";
  for (auto _ : state) FirebaseController::LogCrashlyticsLogs(line);
  FirebaseController::firebaseInitialized = false;
  CrashReporter::ClearForTest();
}
BENCHMARK(BM_Breadcrumb);

void BM_WipeThousandFiles(benchmark::State& state) {
  BenchFolder folder;
  const std::string data = folder.path + "/data";
  SettingsStore store(folder.path + "/data-settings.sqlite3");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::create_directories(data);
    DataWipe::MarkFolder(data, true);
    for (int d = 0; d < 20; ++d) {
      const std::string sub = data + "/Levels" + std::to_string(d);
      std::filesystem::create_directories(sub);
      for (int f = 0; f < 50; ++f) std::ofstream(sub + "/" + std::to_string(f) + ".txt") << "level";
    }
    for (int k = 0; k < 50; ++k) store.SetInt("key" + std::to_string(k), k);
    store.Save();
    state.ResumeTiming();
    DataWipe::Run(store, data, "");
  }
}
BENCHMARK(BM_WipeThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
