// Shipped level bundles: one loaded at a time, levels found by name inside the loaded bundle,
// thumbnails read back from reversed files, and the existence test for shipped levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/temp_folder.h"
#include "platform/formats/zip_archive.h"
#include "state/levels/assetbundle_manager.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

// Builds a small tree of shipped assets in a temporary folder, with two zip archives as bundles
// and one loose level file, and runs the manager over it. Each fixture test takes a new manager,
// so no bundle is loaded and the load count is zero at its start. Reading a level needs its bundle
// loaded first, while the existence test and the static thumbnail reader work without one. The
// last test leaves the fixture aside and runs the same lookups on the build's own output.
class AssetbundleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a folder the paths below would be built on an unusable root, so SetUp stops here.
    ASSERT_TRUE(folder_.made());
    root_ = folder_.fs();
    fs::create_directories(root_ / "StreamingAssets");
    fs::create_directories(root_ / "Resources/Levels-15");
    // The archive's file name is the bundle name in lower case, without an extension. Level 12 is
    // present only as "12_h", so a lookup that ignored the suffix would show up.
    ASSERT_TRUE(WriteZipArchive((root_ / "StreamingAssets/levels").string(),
                                {{"levels/11.xml", "eleven"}, {"levels/1.xml", "one"}, {"levels/12_h.xml", "twelve hard"}})
                    .ok());
    // Both entries are called 4.xml, so only a match on the folder as well can tell easy from
    // hard.
    ASSERT_TRUE(WriteZipArchive((root_ / "StreamingAssets/multiplayer").string(),
                                {{"multiplayer/easy/4.xml", "easy four"}, {"multiplayer/hard/4.xml", "hard four"}})
                    .ok());
    // This level is a loose file outside any archive. The temporary stream closes at the end of
    // the statement, so the text is on disk before a manager looks for it.
    std::ofstream(root_ / "Resources/Levels-15/1_h.xml") << "slot";
  }

  AssetbundleManager Manager() { return AssetbundleManager((root_ / "StreamingAssets").string(), (root_ / "Resources").string()); }
  test::TempFolder folder_{"pelmora-bundles-"};
  fs::path root_;
};

TEST_F(AssetbundleManagerTest, FindsLevelsByNameInTheLoadedBundle) {
  AssetbundleManager m = Manager();
  EXPECT_FALSE(m.LoadXmlForCurrentLevel("Levels/1"));  // nothing loaded yet
  // The requested "Levels" opens the file "levels": the name's case does not matter.
  ASSERT_TRUE(m.LoadCurrentLevelAssteBundle("Levels"));
  struct Case {
    const char* name;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"Levels/1", "one"},  // not "levels/11.xml", which comes first
      {"Levels/11", "eleven"},
      {"LEVELS/12_h", "twelve hard"},
      {"Levels/12", std::nullopt},  // the hard variant does not answer for the ordinary one
      {"Levels/2", std::nullopt},
  };
  // Comparing optionals keeps a level that was not found apart from one with empty text.
  for (const Case& c : cases) EXPECT_EQ(m.LoadXmlForCurrentLevel(c.name), c.text) << c.name;
}

TEST_F(AssetbundleManagerTest, OneBundleAtATime) {
  AssetbundleManager m = Manager();
  ASSERT_TRUE(m.LoadCurrentLevelAssteBundle("Levels"));
  ASSERT_TRUE(m.LoadCurrentLevelAssteBundle("levels"));  // same bundle in another case: no new load
  // The count tells a real load from a request answered by the bundle already held, which the
  // return value alone cannot do.
  EXPECT_EQ(m.BundleLoadCount(), 1);
  ASSERT_TRUE(m.LoadCurrentLevelAssteBundle("Multiplayer"));
  EXPECT_EQ(m.BundleLoadCount(), 2);
  EXPECT_EQ(m.LoadedBundleName(), "multiplayer");
  // The whole path is matched without regard to case: "Multiplayer/Hard/4" finds
  // "multiplayer/hard/4.xml".
  EXPECT_EQ(m.LoadXmlForCurrentLevel("Multiplayer/Hard/4"), "hard four");
  EXPECT_FALSE(m.LoadXmlForCurrentLevel("Levels/1"));  // the other bundle is unloaded
  EXPECT_FALSE(m.LoadCurrentLevelAssteBundle("RotateLevels"));  // missing: nothing stays loaded
  EXPECT_EQ(m.LoadedBundleName(), "");
  // A failed load has already dropped the earlier bundle, so a caller that ignores the failure
  // gets no level, not one from the wrong set.
  EXPECT_FALSE(m.LoadXmlForCurrentLevel("Multiplayer/Hard/4"));
  EXPECT_FALSE(m.LoadCurrentLevelAssteBundle("../levels"));
}

// The test accepts a level from either place: "12_h" is inside the levels archive, "Levels-15/1_h"
// is the loose file. The folder may come with or without a closing slash, as "Multiplayer/Easy"
// shows.
TEST_F(AssetbundleManagerTest, ShippedLevelExists) {
  AssetbundleManager m = Manager();
  struct Case {
    const char* folder;
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {"Levels/", "1", true},         {"Levels/", "12_h", true},         {"Levels/", "12", false},
      {"Levels-15/", "1_h", true},    {"Levels-15/", "1", false},        {"Multiplayer/Easy", "4", true},
      {"Multiplayer/Medium", "4", false}, {"MasterLevels", "1", false}, {"../Levels/", "1", false},
      {"Levels/", "../1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(m.ShippedLevelExists(c.folder, c.name), c.exists) << c.folder << c.name;
  EXPECT_EQ(m.BundleLoadCount(), 0);  // existence tests load no bundle
}

TEST_F(AssetbundleManagerTest, ThumbnailsAreReadReversed) {
  fs::create_directories(root_ / "LevelsIcon");
  // Binary mode keeps the bytes as given. Read from the end, G N P 0x89 becomes 0x89 P N G, the
  // first four bytes of a PNG file.
  std::ofstream(root_ / "LevelsIcon/7.png", std::ios::binary) << "GNP\x89";
  EXPECT_EQ(AssetbundleManager::LoadLevelsIconFromPersistent(root_.string(), "7", "LevelsIcon"), "\x89PNG");
  // A missing thumbnail gives an empty result, not an empty string.
  EXPECT_FALSE(AssetbundleManager::LoadLevelsIconFromPersistent(root_.string(), "8", "LevelsIcon"));
  EXPECT_FALSE(AssetbundleManager::LoadLevelsIconFromPersistent(root_.string(), "7", "../LevelsIcon"));
}

// The bundles the build generates answer the loader's lookups.
TEST(AssetbundleManagerShipped, GeneratedBundlesAnswerTheLookups) {
  const fs::path out = fs::path(PELMORA_BINARY_DIR) / "assets-generated";
  // A build without the generated level sets skips the test; only the levels bundle is looked for
  // here, so another missing bundle still fails below.
  if (!fs::exists(out / "StreamingAssets/levels")) GTEST_SKIP() << "level sets not generated in this build";
  AssetbundleManager m((out / "StreamingAssets").string(), out.string());
  struct Case {
    const char* bundle;
    const char* xmlName;
  };
  const Case cases[] = {
      {"Levels", "Levels/1"},           {"Levels", "Levels/304_h"},          {"RotateLevels", "RotateLevels/4"},
      {"MasterLevels", "MasterLevels/1000"}, {"DailyChallangeLevels", "DailyChallangeLevels/3/100"},
      {"Multiplayer", "Multiplayer/Easy/75"}, {"Multiplayer", "Multiplayer/Hard/150"},
  };
  for (const Case& c : cases) {
    // Each case asks for its bundle again, because the one before may have replaced it.
    ASSERT_TRUE(m.LoadCurrentLevelAssteBundle(c.bundle)) << c.bundle;
    auto text = m.LoadXmlForCurrentLevel(c.xmlName);
    // Stops before the text is dereferenced below if the level was not found.
    ASSERT_TRUE(text) << c.xmlName;
    EXPECT_NE(text->find("Level-Main"), std::string::npos);
  }
  EXPECT_TRUE(m.ShippedLevelExists("Levels-890/", "20_h"));
  // Level 304 exists only in its hard form: "Levels/304_h" was read above, and the plain name must
  // not be answered by it.
  EXPECT_FALSE(m.ShippedLevelExists("Levels/", "304"));
}

}  // namespace
}  // namespace pel
