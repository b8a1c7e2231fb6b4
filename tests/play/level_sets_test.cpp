// The shipped level sets as the build writes them: every level is checked on the way (a failing
// level fails the run), two runs give byte-identical files, and each folder holds its levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>
#include <sstream>

#include "platform/formats/zip_archive.h"
#include "tools/levelgen/level_generator.h"
#include "tools/levelgen/level_sets.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    out[fs::relative(e.path(), root).string()] = s.str();
  }
  return out;
}

TEST(LevelSets, TwoRunsGiveTheSameCheckedFiles) {
  const std::vector<int> hard{5, 8, 15, 23, 304};
  const fs::path base = fs::temp_directory_path() / ("pelmora-levelsets-" + std::to_string(::getpid()));
  fs::remove_all(base);
  auto first = WriteAllLevelSets((base / "a").string(), hard);
  ASSERT_TRUE(first.ok()) << first.error();
  auto second = WriteAllLevelSets((base / "b").string(), hard);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(first->levels, 1600 + 1780 + 4 + 1000 + 300 + 350);
  EXPECT_EQ(first->bundles, 5);
  EXPECT_EQ(first->resources, 1780);

  const auto a = ReadTree(base / "a");
  const auto b = ReadTree(base / "b");
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    ASSERT_NE(it, b.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
  }

  // Entries per level folder inside the bundles, in the names the lookups search for.
  std::map<std::string, int> perFolder;
  for (const char* bundle : {"levels", "rotatelevels", "masterlevels", "dailychallangelevels", "multiplayer"}) {
    auto zip = ZipArchive::OpenFile((base / "a" / "StreamingAssets" / bundle).string());
    ASSERT_TRUE(zip.ok()) << zip.error();
    for (const std::string& n : zip->EntryNames()) ++perFolder[n.substr(0, n.rfind('/'))];
  }
  EXPECT_EQ(perFolder["levels"], 1600);
  EXPECT_EQ(perFolder["rotatelevels"], 4);
  EXPECT_EQ(perFolder["masterlevels"], 1000);
  EXPECT_EQ(perFolder["dailychallangelevels/1"], 100);
  EXPECT_EQ(perFolder["dailychallangelevels/3"], 100);
  EXPECT_EQ(perFolder["multiplayer/easy"], 75);
  EXPECT_EQ(perFolder["multiplayer/medium"], 125);
  EXPECT_EQ(perFolder["multiplayer/hard"], 150);
  EXPECT_TRUE(a.count("Levels-15/15_h.xml"));
  EXPECT_TRUE(a.count("Levels-890/20.xml"));
  EXPECT_FALSE(a.count("Levels-890/21.xml"));
  EXPECT_EQ(DifficultySlotFolders().size(), 45u);
  fs::remove_all(base);
}

}  // namespace
}  // namespace pel
