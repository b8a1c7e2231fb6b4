// Installing a downloaded pack of 100 generated Classic levels: the archive opened, every level file
// read and checked as a level, written into the scratch folder, moved into an empty level folder, the
// scratch folder deleted. The goal is at most 50 ms a pack.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/formats/zip_archive.h"
#include "play/level_file_writer.h"
#include "state/levels/level_download_handler.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

void BM_InstallLevelPack(benchmark::State& state) {
  std::string tmpl = std::string(PELMORA_BINARY_DIR) + "/bench-pack-XXXXXX";
  const std::string folder = mkdtemp(tmpl.data());
  std::vector<ZipEntry> entries;
  for (int n = 1601; n <= 1700; ++n)
    entries.push_back({"16/" + std::to_string(n) + ".xml",
                       WriteLevelFile(GenerateLevel("Levels/", std::to_string(n), ClassicLevelShape(1600, false)))});
  const std::string zipPath = folder + "/16.zip";
  if (!WriteZipArchive(zipPath, entries).ok()) return state.SkipWithError("archive not written");
  std::ifstream in(zipPath, std::ios::binary);
  const std::string archive((std::istreambuf_iterator<char>(in)), {});
  const std::string levels = folder + "/Levels", scratch = folder + "/ZipDataLevels";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(levels);
    state.ResumeTiming();
    auto done = InstallLevelPack(archive, 16, levels, scratch);
    if (!done.ok() || done->installed != 100) return state.SkipWithError("pack not installed");
  }
  state.counters["archive_bytes"] = static_cast<double>(archive.size());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InstallLevelPack)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
