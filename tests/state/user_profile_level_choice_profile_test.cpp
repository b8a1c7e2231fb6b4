// The profile's level-choice operations: each answers as the level-choice rules do when handed the
// profile's own settings store, mode, player type, remote values, shipped levels and persistent folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "profile_test_world.h"
#include "state/levels/assetbundle_manager.h"
#include "state/config/remote_config.h"
#include "state/core/settings_keys.h"
#include "state/levels/user_profile_level_choice.h"

namespace pel {
namespace {

namespace fs = std::filesystem;
using LC = UserProfileLevelChoice;

class ProfileLevelChoiceTest : public ProfileWorld {
 protected:
  void SetUp() override {
    ProfileWorld::SetUp();
    assets_ = dir_ + "-assets";
    streaming_ = dir_ + "-streaming";
    fs::create_directories(assets_);
    fs::create_directories(streaming_);  // no bundles: "Levels/" ships nothing here
    Resources::SetAssetsFolder(assets_);
    Files::SetStreamingAssetsPath(streaming_);
  }
  void TearDown() override {
    ProfileWorld::TearDown();
    Resources::SetAssetsFolder("");
    Files::SetStreamingAssetsPath("");
    std::error_code ec;
    fs::remove_all(assets_, ec);
    fs::remove_all(streaming_, ec);
    fs::remove(dir_ + "-settings.sqlite3", ec);
  }
  static void WriteLevel(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "<Level/>";
  }
  // The main scene's profile and remote configuration, with dynamic difficulty switched on.
  UserProfile* StartWithDynamicDifficulty() {
    UserProfile* p = CreateProfile();
    GameObject* o = harness_->engine().CreateObject("RemoteConfig");
    RemoteConfig* rc = o->AddComponent<RemoteConfig>();
    harness_->Advance(0.2);
    rc->remoteConfigData.dynamic_difficulty_enable = 1;
    return p;
  }
  // The same inputs assembled by hand, as a caller without the profile would.
  LevelChoiceContext HandContext(AssetbundleManager& shipped) {
    LevelChoiceContext ctx;
    ctx.settings = settings_.get();
    ctx.gameMode = GameModes::ClassicMode;
    ctx.playerType = PlayerType::Normal;
    ctx.dynamic_difficulty_enable = 1;
    ctx.minLevelsForDifficultyClassic = 3;
    ctx.shippedLevelExists = [&shipped](std::string_view f, std::string_view n) {
      return shipped.ShippedLevelExists(f, n);
    };
    ctx.persistantPath = dir_;
    return ctx;
  }
  std::string assets_;
  std::string streaming_;
};

TEST_F(ProfileLevelChoiceTest, ClassicSlotLevelAnswersAsTheRules) {
  WriteLevel(assets_ + "/Levels-15/1.xml");    // the slot sequence's first level ships
  WriteLevel(dir_ + "/Levels-30/1.xml");       // a slot level only in the persistent folder
  UserProfile* p = StartWithDynamicDifficulty();
  ASSERT_EQ(p->GetPlayerType(), PlayerType::Normal);
  AssetbundleManager shipped(streaming_, assets_);
  const LevelChoiceContext ctx = HandContext(shipped);

  for (int level : {2, 12, 16, 304, 891}) {
    EXPECT_EQ(p->GetModeFolderName(level, false, false), LC::GetModeFolderName(ctx, level, false, false)) << level;
    EXPECT_EQ(p->GetLevelType(level), LC::GetLevelType(ctx, level, false)) << level;
  }
  EXPECT_EQ(p->GetModeFolderName(12, false, false), "Levels-15/");
  EXPECT_EQ(p->GetModeFolderName(2, false, false), "Levels/");  // within the first three levels
  EXPECT_EQ(p->GetModeFolderName(16, false, false), "Levels-30/");
  EXPECT_TRUE(p->HaveThisLevel("1", "Levels-15/"));
  EXPECT_TRUE(p->HaveThisLevel("1", "Levels-30/"));
  EXPECT_FALSE(p->HaveThisLevel("2", "Levels-15/"));

  // The choice recorded through the profile is the one the rules then read from the same store.
  EXPECT_EQ(p->GetModeFolderName(12, false, true), "Levels-15/");
  EXPECT_EQ(settings_->GetString(keys::DifficultySlotLevelKey("ClassicMode", 12), ""), "1");
  EXPECT_EQ(settings_->GetInt(keys::DifficultySlotCounterKey("Levels-15/", ""), 0), 1);
  EXPECT_EQ(LC::GetModeFolderName(ctx, 12, false, false), "Levels-15/");

  // With dynamic difficulty off the profile follows the remote value it reads at each call.
  RemoteConfig::instance.Get()->remoteConfigData.dynamic_difficulty_enable = 0;
  EXPECT_EQ(p->GetModeFolderName(12, false, false), "Levels/");
}

TEST_F(ProfileLevelChoiceTest, LevelCountsKeepTheirFloorThroughTheProfile) {
  UserProfile* p = CreateProfile();
  settings_->SetInt(keys::_TotalLevelsInClassic, 10);
  EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::ClassicMode), 1600);
  EXPECT_EQ(settings_->GetInt(keys::_TotalLevelsInClassic, 0), 1600);  // repaired on read
  EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::ClassicMode), LC::GetTotalLevelsInMode(*settings_, GameModes::ClassicMode));

  p->SetTotalLevelsInMode(5, GameModes::MasterMode);
  EXPECT_EQ(settings_->GetInt(keys::_TotalLevelsInMaster, 0), 1000);
  p->SetTotalLevelsInMode(1100, GameModes::MasterMode);
  EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::MasterMode), 1100);
  EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::MasterMode), LC::GetTotalLevelsInMode(*settings_, GameModes::MasterMode));
}

}  // namespace
}  // namespace pel
