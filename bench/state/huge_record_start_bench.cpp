// The profile's start on a data folder whose player record has grown to 6 GB (a sparse file: the size is
// what counts, not the blocks): the record is refused by its size before it is read, kept aside, and the
// previous copy restored. The goal is at most 0.2 s a start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

void BM_StartOnA6GBRecord(benchmark::State& state) {
  std::string tmpl = std::string(PELMORA_BINARY_DIR) + "/bench-huge-XXXXXX";
  const std::string folder = mkdtemp(tmpl.data());
  Files::SetPersistentDataPath(folder);
  const std::string record = folder + "/UserData.xml";
  UserProfileDataContext ctx;
  ctx.folder = folder;
  UserProfileData good;
  good.SetContext(&ctx);
  good._TotalCoins = 777;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(e.path(), ec);
    if (!good.UserProfileDataClassToXml(false) || !good.UserProfileDataClassToXml(false)) state.SkipWithError("save");
    const int fd = ::open(record.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || ::ftruncate(fd, 6LL << 30) != 0) state.SkipWithError("sparse file");
    ::close(fd);
    auto store = std::make_unique<SettingsStore>(folder + "-settings.sqlite3");
    auto harness = std::make_unique<test::EngineHarness>();
    harness->engine().SetSettingsStore(store.get());
    state.ResumeTiming();

    UserProfile* profile = harness->engine().CreateObject("UserProfile")->AddComponent<UserProfile>();
    if (profile->GetTotalCoin() != 777) state.SkipWithError("the copy was not restored");

    state.PauseTiming();
    harness.reset();
    store.reset();
    state.ResumeTiming();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::remove(folder + "-settings.sqlite3", ec);
}
BENCHMARK(BM_StartOnA6GBRecord)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pel
