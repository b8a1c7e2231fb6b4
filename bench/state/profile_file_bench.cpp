// Saving the player record (record form, encryption, atomic write with the previous copy, rename) and
// loading it (read, decryption, parse), in a folder of the build tree (a real disk, with its flushes).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/files.h"
#include "state/profile/data_encryptor.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

struct BenchFolder {
  explicit BenchFolder(std::string root = PELMORA_BINARY_DIR) {
    std::string tmpl = root + "/bench-profile-XXXXXX";
    path = mkdtemp(tmpl.data());
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// A record of a long-playing player: many themes and avatars, names and consent fields set.
UserProfileData PlayedRecord(const UserProfileDataContext* ctx) {
  UserProfileData d;
  d.SetContext(ctx);
  for (int i = 0; i < 40; ++i) {
    d._EnableTheme.push_back(std::to_string(i));
    d._EnableAvatar.push_back(std::to_string(100 + i));
  }
  d._UserName = "Guest482913";
  d._UserNickName = "PuzzleFan";
  d._CompletedAchievementIds = "1;2;3;4;5;6;7;8;9;10;11;12";
  d._ClassicLastUnlockLevel = 812;
  return d;
}

void SaveProfileIn(benchmark::State& state, const std::string& root) {
  BenchFolder folder(root);
  UserProfileDataContext ctx;
  ctx.folder = folder.path;
  ctx.localNow = [] { return CivilTime{2024, 3, 9, 14, 5, 6}; };
  UserProfileData d = PlayedRecord(&ctx);
  for (auto _ : state) {
    d._TotalCoins += 1;
    if (!d.UserProfileDataClassToXml(true)) state.SkipWithError("save failed");
  }
}
void BM_SaveProfile(benchmark::State& state) { SaveProfileIn(state, PELMORA_BINARY_DIR); }
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMicrosecond);

// The same save on a memory file system: what the save costs apart from the disk's flush latency.
void BM_SaveProfileMemoryFolder(benchmark::State& state) {
  if (!std::filesystem::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  SaveProfileIn(state, "/dev/shm");
}
BENCHMARK(BM_SaveProfileMemoryFolder)->Unit(benchmark::kMicrosecond);

void BM_LoadProfile(benchmark::State& state) {
  BenchFolder folder;
  UserProfileDataContext ctx;
  ctx.folder = folder.path;
  UserProfileData d = PlayedRecord(&ctx);
  d.UserProfileDataClassToXml(true);
  for (auto _ : state) {
    auto r = XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, folder.path);
    if (!r) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMicrosecond);

// The in-memory part of a save: record form and encryption, without the file system.
void BM_SerializeAndEncrypt(benchmark::State& state) {
  UserProfileData d = PlayedRecord(nullptr);
  for (auto _ : state) {
    std::string text = DataEncryptor::Encrypt(XmlToClass::ToText(d));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SerializeAndEncrypt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
