// Loading the achievements file as the store does at start (the entry checks, read, decryption, parse on
// the XML worker, the checked reading of every achievement and tier), from the shipped list saved
// encrypted in a folder of the build tree. Goal: at most 2 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/files.h"
#include "state/achievements/achievement_document.h"
#include "state/achievements/user_data_manager.h"
#include "state/profile/xml_parser.h"

namespace pel {
namespace {

struct BenchFolder {
  BenchFolder() {
    std::string tmpl = std::string(PELMORA_BINARY_DIR) + "/bench-achievements-XXXXXX";
    path = mkdtemp(tmpl.data());
    Files::SetPersistentDataPath(path);
  }
  ~BenchFolder() {
    Files::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

void BM_LoadAchievementFile(benchmark::State& state) {
  BenchFolder folder;
  const std::string name(UserDataManager::Achievement_XML_Name);
  auto seed = XMLParser::ParseXML(UserDataManager::kSeedResource, XMLParser::FileLocation::ApplicationResource, false);
  if (!seed || !XMLParser::SaveXML(*seed, name, true)) {
    state.SkipWithError("the shipped achievement list does not read or save");
    return;
  }
  const std::string path = Files::Join(folder.path, name);
  std::size_t count = 0;
  for (auto _ : state) {
    Files::RemoveStaleTemporaries(path);
    benchmark::DoNotOptimize(Files::KindOf(path));
    auto doc = XMLParser::ParseXML(name, XMLParser::FileLocation::PersistantResource, true);
    if (!doc) {
      state.SkipWithError("the saved file does not read");
      return;
    }
    auto read = achievement_xml::Read(*doc);
    count = read.list.size();
    benchmark::DoNotOptimize(read);
  }
  state.counters["achievements"] = static_cast<double>(count);
}
BENCHMARK(BM_LoadAchievementFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
