// Resources by path without extension: text assets, bytes, typed loaders, and none (never a crash)
// for missing resources, unknown types and paths that try to leave the assets folder.
#include "platform/storage/resources.h"

#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "temp_folder.h"

namespace pel {
namespace {

using testing::TempFolder;

struct Theme {
  int id;
};
struct NeverRegistered {};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Files::CreateDirectory(dir_ / "assets/DataFiles");
    Files::CreateDirectory(dir_ / "assets/ThemeScriptable");
    Files::WriteAtomic(dir_ / "assets/DataFiles/AchievementData.xml", "\xEF\xBB\xBF<Achievements/>");
    Files::WriteAtomic(dir_ / "assets/DataFiles/AchievementData.txt", "shadowed by the .xml");
    Files::WriteAtomic(dir_ / "assets/Level-Template.txt", "template");
    Files::WriteAtomic(dir_ / "assets/Blob.bytes", std::string("\0\1\2", 3));
    Files::WriteAtomic(dir_ / "assets/ThemeScriptable/Theme_3.json", "{\"Id\":3}");
    Files::WriteAtomic(dir_ / "secret.txt", "outside");
    Resources::SetAssetsFolder(dir_ / "assets");
  }
  void TearDown() override {
    Resources::SetAssetsFolder("");
    Resources::ClearAddedAssetsFolders();
    Resources::ClearLoaders();
  }
  TempFolder dir_;
};

TEST_F(ResourcesTest, TextAssetsByPathWithoutExtension) {
  auto a = Resources::LoadText("DataFiles/AchievementData");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->name, "AchievementData");
  EXPECT_EQ(a->text, "<Achievements/>");  // .xml first, byte-order mark removed
  EXPECT_EQ(Resources::Load<TextAsset>("Level-Template")->text, "template");
  EXPECT_TRUE(Resources::HasText("ThemeScriptable/Theme_3"));
  EXPECT_FALSE(Resources::HasText("ThemeScriptable/Theme_99"));
  EXPECT_FALSE(Resources::LoadText("Locales/strings-EN").has_value());
  EXPECT_FALSE(Resources::LoadText("Blob").has_value());  // bytes are not text
  EXPECT_EQ(Resources::LoadBytes("Blob"), std::string("\0\1\2", 3));
  EXPECT_EQ(Resources::LoadBytes("Level-Template"), "template");
}

TEST_F(ResourcesTest, TypedLoadersAndUnknownTypesGiveNone) {
  EXPECT_FALSE(Resources::Load<Theme>("ThemeScriptable/Theme_3").has_value());  // no loader yet
  Resources::RegisterLoader<Theme>([](std::string_view path) -> std::optional<Theme> {
    auto file = Resources::FindFile(path, {".json"});
    if (!file || path.rfind("ThemeScriptable/Theme_", 0) != 0) return std::nullopt;
    return Theme{std::atoi(std::string(path.substr(22)).c_str())};
  });
  auto t = Resources::Load<Theme>("ThemeScriptable/Theme_3");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->id, 3);
  EXPECT_FALSE(Resources::Load<Theme>("ThemeScriptable/Theme_99").has_value());
  EXPECT_FALSE(Resources::Load<Theme>("Level-Template").has_value());  // exists, wrong kind
  EXPECT_FALSE(Resources::Load<NeverRegistered>("Level-Template").has_value());
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRejected) {
  const char* bad[] = {"../secret", "/etc/passwd", "DataFiles/../../secret", "DataFiles//AchievementData",
                       "DataFiles\\AchievementData", "./Level-Template", "", "DataFiles/"};
  bool called = false;
  Resources::RegisterLoader<Theme>([&](std::string_view) -> std::optional<Theme> {
    called = true;
    return Theme{1};
  });
  LogCapture log;
  for (const char* p : bad) {
    EXPECT_FALSE(Resources::IsValidPath(p)) << p;
    EXPECT_FALSE(Resources::LoadText(p).has_value()) << p;
    EXPECT_FALSE(Resources::Load<Theme>(p).has_value()) << p;
  }
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains("rejected resource path"));
  EXPECT_TRUE(Resources::IsValidPath("Levels-15/1_h"));
}

TEST_F(ResourcesTest, FurtherFoldersAreSearchedAfterTheMainOneInOrder) {
  Files::CreateDirectory(dir_ / "gen1/Levels-15");
  Files::CreateDirectory(dir_ / "gen2/Levels-15");
  Files::CreateDirectory(dir_ / "gen2/DataFiles");
  Files::WriteAtomic(dir_ / "gen1/Levels-15/1_h.xml", "first");
  Files::WriteAtomic(dir_ / "gen2/Levels-15/1_h.xml", "second");
  Files::WriteAtomic(dir_ / "gen2/Levels-15/2.xml", "only in the second");
  Files::WriteAtomic(dir_ / "gen2/DataFiles/AchievementData.xml", "not the main one");
  Files::WriteAtomic(dir_ / "gen1-secret.txt", "beside, not inside");
  EXPECT_FALSE(Resources::HasText("Levels-15/1_h"));
  Resources::AddAssetsFolder(dir_ / "gen1/");
  Resources::AddAssetsFolder(dir_ / "gen2");
  Resources::AddAssetsFolder(dir_ / "gen1");  // listed already
  EXPECT_EQ(Resources::AssetsFolders(),
            (std::vector<std::string>{dir_ / "assets", dir_ / "gen1", dir_ / "gen2"}));

  EXPECT_EQ(Resources::LoadText("DataFiles/AchievementData")->text, "<Achievements/>");  // main folder first
  EXPECT_EQ(Resources::LoadText("Levels-15/1_h")->text, "first");
  EXPECT_EQ(Resources::LoadText("Levels-15/2")->text, "only in the second");
  EXPECT_EQ(Resources::FindFile("Levels-15/2", {".xml"}), dir_ / "gen2/Levels-15/2.xml");
  EXPECT_FALSE(Resources::HasText("Levels-15/3"));
  LogCapture log;
  for (const char* p : {"../gen1-secret", "../secret", "Levels-15/../../secret", "/etc/passwd"}) {
    EXPECT_FALSE(Resources::LoadText(p).has_value()) << p;  // the same checks for every folder
  }
  Resources::ClearAddedAssetsFolders();
  EXPECT_FALSE(Resources::HasText("Levels-15/2"));
  EXPECT_EQ(Resources::AssetsFolders(), std::vector<std::string>{dir_ / "assets"});
}

TEST(Resources, DefaultFolderIsTheShippedAssets) {
  Resources::SetAssetsFolder("");
  EXPECT_TRUE(Files::DirectoryExists(Resources::AssetsFolder())) << Resources::AssetsFolder();
  Resources::SetAssetsFolder(PELMORA_SOURCE_DIR "/assets/");
  EXPECT_EQ(Resources::AssetsFolder(), PELMORA_SOURCE_DIR "/assets");
  Resources::SetAssetsFolder("");
}

}  // namespace
}  // namespace pel
