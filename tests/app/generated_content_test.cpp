// The game program finds the content the build generates: after a short headless run the profile of
// the main scene sees a difficulty-slot level (a text resource of the second folder) and a Classic
// level of the shipped bundles.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_app.h"
#include "support/temp_folder.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

TEST(GeneratedContent, MainSceneProfileSeesSlotAndBundleLevels) {
  // A folder of its own (mkdtemp), so two runs of the suite at once keep apart.
  test::TempFolder folder("pelmora-generated-");
  const fs::path dir = folder.fs();
  AppOptions options;
  options.headless = true;
  options.seconds = 3.0;
  options.dataDir = (dir / "data").string();
  {
    GameApp app(options);
    ASSERT_EQ(app.Run(), 0);
    EXPECT_EQ(Files::StreamingAssetsPath(), PELMORA_BINARY_DIR "/assets-generated/StreamingAssets");
    UserProfile* profile = UserProfile::Instance();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->HaveThisLevel("1", "Levels-15/"));
    EXPECT_TRUE(profile->HaveThisLevel("20_h", "Levels-890/"));
    EXPECT_FALSE(profile->HaveThisLevel("16", "Levels-15/"));
    EXPECT_TRUE(profile->HaveThisLevel("1", "Levels/"));      // in the "levels" bundle
    EXPECT_TRUE(profile->HaveThisLevel("304_h", "Levels/"));  // a hard level ships only as its variant
    EXPECT_FALSE(profile->HaveThisLevel("304", "Levels/"));
    EXPECT_EQ(profile->GetLevelType(1), 0);
    EXPECT_EQ(profile->GetLevelType(304), 1);
  }
  Resources::ClearAddedAssetsFolders();
  Files::SetStreamingAssetsPath("");
  Files::SetPersistentDataPath("");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pel
