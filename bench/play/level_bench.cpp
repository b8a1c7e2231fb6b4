// Speed of level files: reading and linking the largest shipped level, and generating and checking
// every shipped level set (in memory, and written out as the build does).
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "../support/largest_level.h"
#include "play/level_file_reader.h"
#include "state/core/constants.h"
#include "tools/levelgen/level_generator.h"
#include "tools/levelgen/level_sets.h"
#include "play/level_validator.h"

namespace pel {
namespace {

// Times three paths through the level code: parsing one text into level data, building each job's
// level as text and checking it, and writing the level sets to disk. The last two start from the
// same hard-level table, passed as a span that views it without copying.
std::span<const int> Hard() { return {Constants::ClassicHardLevel.data(), Constants::ClassicHardLevel.size()}; }

void BM_ReadLargestLevel(benchmark::State& state) {
  const std::string& text = bench::LargestLevelText();
  for (auto _ : state) {
    // Both objects are new on each pass, so no pieces carry over from the last one, and building
    // and destroying them counts in the time.
    pugi::xml_document doc;
    GameplayLevelData gp;
    Status s = ReadLevelText(text, doc, gp);
    if (!s) state.SkipWithError(s.error().c_str());
    benchmark::DoNotOptimize(gp.listOfPieces.data());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_GenerateAndCheckAllInMemory(benchmark::State& state) {
  for (auto _ : state) {
    int levels = 0;
    for (const LevelJob& job : AllLevelJobs(Hard())) {
      const std::string text = WriteLevelFile(GenerateLevel(job.folder, job.name, job.shape));
      if (!ValidateLevelText(text).ok()) state.SkipWithError("a level failed its checks");
      ++levels;
    }
    state.counters["levels"] = levels;
  }
}
BENCHMARK(BM_GenerateAndCheckAllInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteAllLevelSets(benchmark::State& state) {
  // The process id keeps two runs at once from deleting each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pelmora-bench-levels-" + std::to_string(::getpid()));
  for (auto _ : state) {
    // Each pass starts without the folder, so the second pass's time includes deleting what the
    // first wrote.
    std::filesystem::remove_all(dir);
    auto stats = WriteAllLevelSets(dir.string(), Hard());
    if (!stats.ok()) state.SkipWithError(stats.error().c_str());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteAllLevelSets)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace pel
