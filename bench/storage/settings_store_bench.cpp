// Settings store speed: one frame that sets 1,000 keys and commits them in its end-of-frame
// transaction (the goal is at most 5 ms), and the cost of reads served from memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/settings_store.h"

namespace {

// mkdtemp replaces the six X characters inside the string itself, so the returned value is the
// path of the new folder.
std::string FreshFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "pelmora-bench-XXXXXX").string();
  return ::mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp");
}

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("Classicdifficultyslotlevel" + std::to_string(i));
  return keys;
}

void BM_Set1000KeysAndCommit(benchmark::State& state) {
  const std::string dir = FreshFolder();
  const auto keys = Keys(1000);
  {
    // The inner scope ends the store's life before the folder that holds its database file is
    // removed.
    pel::SettingsStore store(dir + "/settings.sqlite3");
    int round = 0;
    for (auto _ : state) {
      ++round;
      // Values differ from round to round (1000 to 1999 in the first, 2000 to 2999 in the second),
      // so a commit has 1,000 changed values to write.
      for (int i = 0; i < 1000; ++i) store.SetInt(keys[i], round * 1000 + i);
      pel::Status st = store.CommitPending();
      if (!st.ok()) state.SkipWithError(st.error().c_str());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Set1000KeysAndCommit)->Unit(benchmark::kMillisecond);

void BM_GetInt(benchmark::State& state) {
  const std::string dir = FreshFolder();
  const auto keys = Keys(1000);
  {
    pel::SettingsStore store(dir + "/settings.sqlite3");
    for (int i = 0; i < 1000; ++i) store.SetInt(keys[i], i);
    store.Save();
    std::size_t i = 0;
    // The index wraps at the key count, and the keys were set before timing, so the -1 default
    // stands for none of them.
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(keys[i++ % keys.size()], -1));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GetInt);

}  // namespace
