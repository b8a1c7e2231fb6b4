// The shipped level sets. The default run checks the shipped lists against the tree the build's level
// step wrote (<build>/assets-generated): the levels per folder and the asset names, and for a few levels of
// every folder that generating twice gives the same checked bytes as the build's copy. The slow case
// generates every set twice from scratch and compares the whole trees byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/formats/zip_archive.h"
#include "play/level_file_writer.h"
#include "state/core/constants.h"
#include "support/temp_folder.h"
#include "tools/levelgen/level_generator.h"
#include "tools/levelgen/level_sets.h"
#include "play/level_validator.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

// The tests only read this tree; the slow case writes its own copies under a temporary folder.
const fs::path kGenerated = fs::path(PELMORA_BINARY_DIR) / "assets-generated";

// A view of the shipped constant without copying it. Listing and generating must use the same hard
// levels, since these decide which names carry "_h".
std::span<const int> ShippedHardLevels() {
  return std::span<const int>(Constants::ClassicHardLevel.data(), Constants::ClassicHardLevel.size());
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keys are paths relative to the root, which lets trees in different places be compared. Folders
// themselves are skipped, so an empty one makes no difference.
std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    out[fs::relative(e.path(), root).string()] = ReadFile(e.path());
  }
  return out;
}

// Entries per level folder inside the bundles of a tree, in the names the lookups search for.
std::map<std::string, int> EntriesPerBundleFolder(const fs::path& root) {
  std::map<std::string, int> perFolder;
  for (const char* bundle : {"levels", "rotatelevels", "masterlevels", "dailychallangelevels", "multiplayer"}) {
    auto zip = ZipArchive::OpenFile((root / "StreamingAssets" / bundle).string());
    EXPECT_TRUE(zip.ok()) << bundle << ": " << zip.error();
    // Goes on to the next bundle after a failed one; the missing entries then also show up as
    // wrong folder counts.
    if (!zip.ok()) continue;
    for (const std::string& n : zip->EntryNames()) ++perFolder[n.substr(0, n.rfind('/'))];
  }
  return perFolder;
}

void ExpectShippedFolderCounts(const std::map<std::string, int>& perFolder) {
  const std::pair<const char*, int> kFolders[] = {
      {"levels", 1600},       {"rotatelevels", 4},          {"masterlevels", 1000},
      {"dailychallangelevels/1", 100}, {"dailychallangelevels/2", 100}, {"dailychallangelevels/3", 100},
      {"multiplayer/easy", 75}, {"multiplayer/medium", 125}, {"multiplayer/hard", 150}};
  for (const auto& [folder, count] : kFolders) {
    // A folder that is absent from the map counts as 0 and is reported as a wrong count. Folders
    // outside the list above are not looked at here.
    auto it = perFolder.find(folder);
    EXPECT_EQ(it == perFolder.end() ? 0 : it->second, count) << folder;
  }
}

TEST(LevelSets, ShippedListsMatchTheBuildsGeneratedTree) {
  ASSERT_TRUE(fs::is_directory(kGenerated)) << "the build's level step did not run: " << kGenerated;
  const std::vector<LevelJob> jobs = AllLevelJobs(ShippedHardLevels());
  // The parts add up to 5034 jobs, of which 1780 are loose resources and the remaining 3254 are
  // bundle entries.
  EXPECT_EQ(jobs.size(), 1600u + 1780 + 4 + 1000 + 300 + 350);
  EXPECT_EQ(DifficultySlotFolders().size(), 45u);

  // What the lists say, without generating.
  std::map<std::string, std::set<std::string>> bundleEntries;
  std::set<std::string> resources;
  std::map<std::string, int> perFolder;
  for (const LevelJob& j : jobs) {
    if (j.bundle.empty()) {
      // insert reports false for a name already present, so a repeated asset is caught here; the
      // sets alone would silently merge the two.
      EXPECT_TRUE(resources.insert(j.assetName).second) << "listed twice: " << j.assetName;
    } else {
      EXPECT_TRUE(bundleEntries[j.bundle].insert(j.assetName).second) << "listed twice: " << j.assetName;
      ++perFolder[j.assetName.substr(0, j.assetName.rfind('/'))];
    }
  }
  ExpectShippedFolderCounts(perFolder);
  EXPECT_EQ(resources.size(), 1780u);
  // Hard Classic levels ship as their "_h" variant, the others under their number.
  for (int level : {5, 15, 304}) {
    ASSERT_TRUE(Constants::IsClassicHardLevel(level));
    EXPECT_TRUE(bundleEntries["levels"].count("levels/" + std::to_string(level) + "_h.xml")) << level;
    EXPECT_FALSE(bundleEntries["levels"].count("levels/" + std::to_string(level) + ".xml")) << level;
  }
  for (int level : {1, 6, 1600}) {
    ASSERT_FALSE(Constants::IsClassicHardLevel(level));
    EXPECT_TRUE(bundleEntries["levels"].count("levels/" + std::to_string(level) + ".xml")) << level;
  }
  EXPECT_TRUE(resources.count("Levels-15/15_h.xml"));
  EXPECT_TRUE(resources.count("Levels-890/20.xml"));
  EXPECT_FALSE(resources.count("Levels-890/21.xml"));

  // The build's tree holds exactly those names.
  for (const auto& [bundle, names] : bundleEntries) {
    auto zip = ZipArchive::OpenFile((kGenerated / "StreamingAssets" / bundle).string());
    ASSERT_TRUE(zip.ok()) << bundle << ": " << zip.error();
    // begin and end come from two separate calls, so EntryNames must return a reference to one
    // stored list and not a new copy each time.
    const std::set<std::string> inZip(zip->EntryNames().begin(), zip->EntryNames().end());
    // Compares inside EXPECT_TRUE so that a failure prints the two sizes and not many hundreds of
    // names.
    EXPECT_TRUE(inZip == names) << bundle << ": " << inZip.size() << " entries built, " << names.size() << " listed";
  }
  std::set<std::string> built;
  for (const auto& e : fs::recursive_directory_iterator(kGenerated)) {
    const std::string rel = fs::relative(e.path(), kGenerated).string();
    // Only regular files whose relative path starts with "Levels-" are loose level resources; the
    // bundles and the level step's stamp are left out.
    if (e.is_regular_file() && rel.rfind("Levels-", 0) == 0) built.insert(rel);
  }
  EXPECT_TRUE(built == resources) << built.size() << " level resources built, " << resources.size() << " listed";
}

TEST(LevelSets, AFewLevelsOfEveryFolderGenerateTheBuildsBytesTwice) {
  const std::vector<LevelJob> jobs = AllLevelJobs(ShippedHardLevels());
  // The pointers lead into jobs, which must not change or go away while this map is in use.
  std::map<std::string, std::vector<const LevelJob*>> byFolder;
  for (const LevelJob& j : jobs) byFolder[j.folder].push_back(&j);
  // Each bundle is opened once and kept, as several folders can share it.
  std::map<std::string, ZipArchive> zips;
  for (const auto& [folder, list] : byFolder) {
    // Takes the first, middle and last job of a folder: of four jobs, those at index 0, 2 and 3.
    // The lists cannot be empty because a folder is entered only when a job is added to it.
    for (const LevelJob* j : {list.front(), list[list.size() / 2], list.back()}) {
      SCOPED_TRACE(j->folder + j->name);
      const std::string first = WriteLevelFile(GenerateLevel(j->folder, j->name, j->shape));
      const std::string second = WriteLevelFile(GenerateLevel(j->folder, j->name, j->shape));
      EXPECT_TRUE(first == second) << "two generations differ";
      EXPECT_TRUE(ValidateLevelText(first, {kThemeGroupColorCount}).ok());
      std::string built;
      if (j->bundle.empty()) {
        // ReadFile gives an empty string for an absent file, which then fails the comparison with
        // the build's copy below.
        built = ReadFile(kGenerated / j->assetName);
      } else {
        auto it = zips.find(j->bundle);
        if (it == zips.end()) {
          auto zip = ZipArchive::OpenFile((kGenerated / "StreamingAssets" / j->bundle).string());
          ASSERT_TRUE(zip.ok()) << zip.error();
          it = zips.emplace(j->bundle, std::move(*zip)).first;
        }
        auto entry = it->second.ReadEntry(j->assetName);
        ASSERT_TRUE(entry.ok()) << entry.error();
        built = *entry;
      }
      EXPECT_TRUE(first == built) << "differs from the build's copy";
    }
  }
  EXPECT_GE(byFolder.size(), 45u + 9);
}

TEST(LevelSets, SlowTwoRunsGiveTheSameCheckedFiles) {
  test::TempFolder base("pelmora-levelsets-");
  ASSERT_TRUE(base.made());
  // Both runs start from scratch in separate folders, so the second cannot pick up files of the
  // first.
  auto first = WriteAllLevelSets(base / "a", ShippedHardLevels());
  ASSERT_TRUE(first.ok()) << first.error();
  auto second = WriteAllLevelSets(base / "b", ShippedHardLevels());
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(first->levels, 1600 + 1780 + 4 + 1000 + 300 + 350);
  EXPECT_EQ(first->bundles, 5);
  EXPECT_EQ(first->resources, 1780);

  const auto a = ReadTree(base / "a");
  const auto b = ReadTree(base / "b");
  // Equal sizes, together with finding every name of the first tree in the second, prove that both
  // hold the same names.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    ASSERT_NE(it, b.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
  }
  ExpectShippedFolderCounts(EntriesPerBundleFolder(base.fs() / "a"));
  // The build's tree is the same, file for file (the level step's stamp aside).
  auto generated = ReadTree(kGenerated);
  // The stamp belongs to the build's level step and not to a generated set; left in, it would make
  // the file counts differ by one.
  generated.erase("levelgen.stamp");
  EXPECT_EQ(generated.size(), a.size());
  for (const auto& [name, bytes] : a) {
    auto it = generated.find(name);
    // The end check comes first, so a missing file is reported as a difference and the iterator is
    // not read.
    EXPECT_TRUE(it != generated.end() && it->second == bytes) << name << " differs from the build's tree";
  }
}

}  // namespace
}  // namespace pel
