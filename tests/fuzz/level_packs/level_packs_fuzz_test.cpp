// Bounded random-input runs of the pack installer: archives with random entry names (leading out,
// absolute, odd parts, other folders) and archives whose bytes are damaged. Under the sanitizers nothing
// may crash; whatever happens, nothing is written outside the level folder, the files already there keep
// their content, every new file there reads as a level, and the scratch folder is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <pugixml.hpp>

#include "platform/base/prng.h"
#include "platform/formats/zip_archive.h"
#include "play/level_file_reader.h"
#include "play/level_file_writer.h"
#include "state/levels/level_download_handler.h"
#include "support/temp_folder.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

namespace fs = std::filesystem;
// Both tests repeat one cycle: Reset rebuilds the level folder, an archive is made, and Check
// installs it and walks everything under the root. Old and new files are told apart by content
// alone, since the old ones start with "old " and a level text has to parse. The levels are
// generated once per test in SetUp and reused by every run. Reset has to come before each Check,
// or files installed by one run would be judged in the next.
constexpr int kRuns = 150;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LevelPackFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 100; ++n) levels_.push_back(WriteLevelFile(GenerateLevel("Levels/", std::to_string(n), ClassicLevelShape(n, false))));
  }
  // Pack 0 into root/Levels with levels 1..95 already there ("old").
  void Reset() {
    fs::remove_all(root_.fs());
    fs::create_directories(F());
    // The temporary stream closes at the end of the statement, so each file is complete on disk
    // before the installer runs.
    for (int n = 1; n <= 95; ++n) std::ofstream(F() / (std::to_string(n) + ".xml"), std::ios::binary) << "old " << n;
  }
  fs::path F() const { return root_.fs() / "Levels"; }
  std::string Zip(const std::vector<ZipEntry>& e) {
    const std::string path = (zips_.fs() / "p.zip").string();
    // A failed write gives an empty string, which RandomEntryNames passes on as one more bad
    // archive and DamagedArchiveBytes stops on.
    if (!WriteZipArchive(path, e).ok()) return {};
    return Read(path);
  }
  void Check(const std::string& archive) {
    // The result is dropped because success and failure are both allowed; only the state left on
    // disk is judged.
    auto done = InstallLevelPack(archive, 0, F().string(), (root_.fs() / "ZipDataLevels").string());
    (void)done;
    EXPECT_FALSE(fs::exists(root_.fs() / "ZipDataLevels"));
    for (const auto& e : fs::recursive_directory_iterator(root_.fs())) {
      if (!e.is_regular_file()) continue;
      // A file beside the level folder gets a relative path such as "../x.xml", so a first part of
      // ".." shows that it lies outside.
      const fs::path rel = fs::relative(e.path(), F());
      ASSERT_FALSE(rel.empty() || *rel.begin() == "..") << "written outside the level folder: " << e.path();
      const std::string text = Read(e.path());
      if (text.rfind("old ", 0) == 0) {
        // An old file must still sit directly in the level folder, and its text must match its
        // name: 12.xml holds "old 12".
        EXPECT_EQ(rel.parent_path(), fs::path()) << e.path();
        EXPECT_EQ(text, "old " + rel.stem().string());
        continue;
      }
      pugi::xml_document doc;
      GameplayLevelData gp;
      EXPECT_TRUE(ReadLevelText(text, doc, gp).ok()) << e.path();
    }
  }

  std::vector<std::string> levels_;
  test::TempFolder root_{"pel-packfuzz-"};
  // Kept apart from root_ so that the walk in Check never meets the test's own p.zip.
  test::TempFolder zips_{"pel-packfuzz-zip-"};
};

TEST_F(LevelPackFuzz, RandomEntryNames) {
  // "0" is listed three times among the 20 parts, so names under the pack's own folder come up
  // more often.
  const char* const parts[] = {"0", "0", "0", "..", ".", "", "/", "1", "Levels-15", "96.xml", "97_h.xml", "98.xml",
                               "x.xml", "..\\evil.xml", "C:", "100.xml", "99.xml", "\x01", "0/..", "a b"};
  Prng prng(21);
  for (int run = 0; run < kRuns; ++run) {
    Reset();
    std::vector<ZipEntry> entries;
    // The five levels that Reset leaves out, 96 to 100, are at indices 95 to 99 of levels_.
    for (int n = 96; n <= 100; ++n) entries.push_back({"0/" + std::to_string(n) + ".xml", levels_[n - 1]});
    const int extra = prng.Range(1, 8);
    for (int k = 0; k < extra; ++k) {
      std::string name;
      const int depth = prng.Range(1, 5);
      // One to four parts are joined with slashes: "0", ".." and "98.xml" give "0/../98.xml", and
      // an empty first part followed by another gives a leading slash.
      for (int d = 0; d < depth; ++d) name += (d ? "/" : "") + std::string(parts[prng.Below(std::size(parts))]);
      entries.push_back({name, prng.Range(0, 2) ? levels_[prng.Below(100)] : std::string("<x")});
    }
    // In about half of the runs the first entry trades places with a random one, so the archive
    // need not open with a regular level name.
    if (prng.Range(0, 2)) std::swap(entries[0], entries[prng.Below(entries.size())]);
    Check(Zip(entries));
  }
}

TEST_F(LevelPackFuzz, DamagedArchiveBytes) {
  std::vector<ZipEntry> entries;
  for (int n = 96; n <= 100; ++n) entries.push_back({"0/" + std::to_string(n) + ".xml", levels_[n - 1]});
  const std::string good = Zip(entries);
  ASSERT_FALSE(good.empty());
  Prng prng(2121);
  for (int run = 0; run < kRuns; ++run) {
    Reset();
    std::string bytes = good;
    const int edits = prng.Range(1, 8);
    for (int e = 0; e < edits; ++e) {
      const std::size_t pos = prng.Below(bytes.size());
      switch (prng.Range(0, 3)) {
        case 0: bytes[pos] ^= static_cast<char>(1 << prng.Range(0, 8)); break;
        case 1: bytes.resize(pos); break;
        default: bytes.insert(pos, 1, static_cast<char>(prng.NextU32()));
      }
      // A cut at position 0 leaves nothing to pick a position from, so the edits end and the empty
      // archive is checked as it is.
      if (bytes.empty()) break;
    }
    Check(bytes);
  }
}

}  // namespace
}  // namespace pel
