// The ways in and out of the editor: the developer popup's level text, the checked base folder of the
// level files (nothing outside the data folder, by "..", by a full path or through a link), and the
// companion that carries the level across scene loads.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/entry/creator_popup.h"
#include "editor/entry/level_creater_manager.h"
#include "editor/files/level_folder.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "support/engine_harness.h"
#include "support/temp_folder.h"

namespace pel::editor {
namespace {

namespace fs = std::filesystem;

TEST(CreatorLevelTextTest, ReadsTheLevelAndItsVariant) {
  struct Row {
    const char* text;
    std::optional<int> level;
    std::optional<std::string> variant;
  };
  const Row rows[] = {
      {"12_h", 12, "_h"},
      {"12", 12, std::nullopt},
      {"7_h_x", 7, "_h"},      // the second part only
      {"_h", std::nullopt, "_h"},  // a variant, the level left as it is
      {"12_", 12, "_"},
      {"abc", std::nullopt, std::nullopt},
      {"0", std::nullopt, std::nullopt},  // no level 0: the current level stays
      {"-3", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"99999999999", std::nullopt, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const CreatorLevelText read = ReadCreatorLevelText(r.text);
    EXPECT_EQ(read.level, r.level);
    EXPECT_EQ(read.variant, r.variant);
  }
}

TEST(CreatorLevelTextTest, StepsDropTheVariantAndNeverGoBelowOne) {
  EXPECT_EQ(SteppedCreatorLevel("12_h", +1), 13);
  EXPECT_EQ(SteppedCreatorLevel("12_h", -1), 11);
  EXPECT_EQ(SteppedCreatorLevel("1", -1), 1);
  EXPECT_EQ(SteppedCreatorLevel("5", +1), 6);
  EXPECT_EQ(SteppedCreatorLevel("x_h", +1), std::nullopt);
}

TEST(LevelFolderTest, OnlyFoldersInsideTheDataFolderAreTaken) {
  test::TempFolder tmp("pel-folder-");
  const fs::path root = fs::path(tmp.path()) / "data";
  fs::create_directories(root / "Levels");
  fs::create_directories(fs::path(tmp.path()) / "elsewhere");
  fs::create_directory_symlink(fs::path(tmp.path()) / "elsewhere", root / "away");
  fs::create_directory_symlink(root / "Levels", root / "near");
  const std::string r = fs::canonical(root).string();
  struct Row {
    std::string text;
    std::optional<std::string> want;  // none: refused
  };
  const Row rows[] = {
      {"", r},
      {r + "/", r},
      {"Levels", r + "/Levels"},
      {r + "/Levels/", r + "/Levels"},
      {"a/b/../c", r + "/a/c"},  // a folder to be made, inside
      {"near", r + "/Levels"},   // a link that stays inside
      {"..", std::nullopt},
      {"Levels/../../elsewhere", std::nullopt},
      {"/etc", std::nullopt},
      {r + "-other", std::nullopt},  // a sibling whose name starts like the data folder's
      {"away", std::nullopt},        // a link that leads out
      {"away/x", std::nullopt},
      {std::string("Lev\0els", 7), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto got = CheckedLevelFolder(root.string(), row.text);
    if (row.want) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(*got, *row.want);
    } else {
      EXPECT_FALSE(got.ok()) << *got;
    }
  }
  // The chooser lists real folders only, never a link.
  EXPECT_EQ(ChildFolders(r), (std::vector<std::string>{"Levels"}));
}

TEST(LevelCreaterManagerTest, OneCompanionSurvivesSceneLoadsAndNamesTheFolder) {
  test::EngineHarness h;
  Engine& e = h.engine();
  e.RegisterScene("A", [](Engine&, Scene&) {});
  e.RegisterScene("B", [](Engine&, Scene&) {});
  e.LoadScene("A");
  LevelCreaterManager* m = EnsureLevelCreaterManager(e);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(LevelCreaterManager::Instance(), m);
  EXPECT_EQ(m->gameObject()->name(), "LevelCreaterManager");
  m->levelNo = 12;
  m->currentLevelType = LevelType::MasterMode;
  e.LoadScene("B");
  h.Step();
  EXPECT_EQ(EnsureLevelCreaterManager(e), m) << "a second companion was made";
  EXPECT_EQ(m->levelNo, 12);
  struct Row {
    LevelType type;
    const char* want;
  };
  for (const Row& row : {Row{LevelType::ClassicMode, "Levels/12"}, Row{LevelType::ExpertMode, "RotateLevels/12"},
                         Row{LevelType::MasterMode, "MasterLevels/12"}}) {
    m->currentLevelType = row.type;
    EXPECT_EQ(m->GetCurrentLevelType(12), row.want);
  }
}

}  // namespace
}  // namespace pel::editor
