// The erasure wipe on real folders: what it deletes and keeps (the "Unity" and "IL2CPP" subfolders, the
// marker, the folders beside the data folder, anything a link points at), an unmarked folder left alone,
// the settings reduced to the sign-out key, and a process killed after each step that the next start
// finishes, ending wiped. The due test that acts runs it when the due time has come.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/datetime.h"
#include "state/config/data_wipe.h"
#include "state/config/gdpr_controller.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& text = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

class DataWipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.made());
    data = (root.fs() / "data").string();
    cache = (root.fs() / "data-cache").string();
    fs::create_directories(data);
    fs::create_directories(cache);
    ASSERT_TRUE(DataWipe::MarkFolder(data, true).ok());
    ASSERT_TRUE(DataWipe::MarkFolder(cache, true).ok());
    Write(fs::path(data) / "UserData.xml");
    Write(fs::path(data) / "AchievementData.xml");
    Write(fs::path(data) / "Levels" / "Classic" / "1.txt");
    Write(fs::path(data) / "Unity" / "cache.bin");
    Write(fs::path(data) / "il2cpp" / "meta.dat");
    Write(fs::path(data) / "Unity2" / "gone.bin");
    Write(fs::path(cache) / "thumbs" / "1.png");
    Write(fs::path(cache) / "download.zip");
    Write(root.fs() / "data-services" / "crash" / "report-1-1.txt");
    Write(root.fs() / "data-services" / "analytics.jsonl");
    Write(root.fs() / "outside" / "keep.txt");
    std::error_code ec;  // already there when a case refills the folders
    fs::create_directory_symlink(root.fs() / "outside", fs::path(data) / "linked", ec);
    fs::create_symlink(root.fs() / "outside" / "keep.txt", fs::path(data) / "linked.txt", ec);
    DataWipe::afterStep = nullptr;
    DataWipe::wipedThisRun = false;
  }
  void TearDown() override { DataWipe::afterStep = nullptr; }
  std::string StorePath() const { return (root.fs() / "data-settings.sqlite3").string(); }
  void FillSettings() {
    SettingsStore s(StorePath());
    s.SetInt("GDPRPopup", 1);
    s.SetString("DataEraseEndDate", "1715385540");
    s.SetInt("Coins", 500);
    ASSERT_TRUE(s.Save().ok());
  }
  void ExpectWiped() {
    EXPECT_TRUE(fs::exists(fs::path(data) / "Unity" / "cache.bin"));
    EXPECT_TRUE(fs::exists(fs::path(data) / "il2cpp" / "meta.dat"));
    EXPECT_TRUE(DataWipe::IsMarked(data));
    for (const char* gone : {"UserData.xml", "AchievementData.xml", "Levels", "Unity2", "linked", "linked.txt"})
      EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(data) / gone))) << gone;
    EXPECT_FALSE(fs::exists(fs::path(cache) / "thumbs"));
    EXPECT_FALSE(fs::exists(fs::path(cache) / "download.zip"));
    EXPECT_TRUE(fs::exists(root.fs() / "outside" / "keep.txt"));  // a link's target is not the game's
    EXPECT_TRUE(fs::exists(root.fs() / "data-services" / "crash" / "report-1-1.txt"));
    EXPECT_TRUE(fs::exists(root.fs() / "data-services" / "analytics.jsonl"));
    EXPECT_FALSE(fs::exists(DataWipe::ErasingPath(data)));
    SettingsStore s(StorePath());
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s.GetInt("IsRequiredToLogoutFB", 0), 1);
  }
  test::TempFolder root{"pel-wipe-"};
  std::string data, cache;
};

TEST_F(DataWipeTest, TheDueTestWipesTheGamesFoldersAndSettingsOnceTheDueTimeHasCome) {
  FillSettings();
  {
    SettingsStore s(StorePath());
    const std::int64_t due = 1715385540;
    EXPECT_TRUE(GDPRController::IsDeleteRequestInProcess(s, due - 60, {data, cache}));
    EXPECT_TRUE(fs::exists(fs::path(data) / "UserData.xml"));
    EXPECT_FALSE(GDPRController::IsDeleteRequestInProcess(s, due, {data, cache}));
    EXPECT_TRUE(DataWipe::wipedThisRun);
  }
  ExpectWiped();
}

TEST_F(DataWipeTest, AnUnreadableDueTimeNeverWipes) {
  SettingsStore s(StorePath());
  s.SetString("DataEraseEndDate", "tomorrow");
  EXPECT_FALSE(GDPRController::IsDeleteRequestInProcess(s, 4'000'000'000, {data, cache}));
  EXPECT_TRUE(fs::exists(fs::path(data) / "UserData.xml"));
  EXPECT_TRUE(s.HasKey("DataEraseEndDate"));
}

TEST_F(DataWipeTest, AFolderTheGameDidNotMakeKeepsItsFiles) {
  const std::string home = (root.fs() / "home").string();
  Write(fs::path(home) / "Documents" / "letter.txt");
  Write(fs::path(home) / "photo.jpg");
  EXPECT_FALSE(DataWipe::MarkFolder(home, false).ok());  // not empty and not made now: never marked
  SettingsStore s(StorePath());
  s.SetInt("Coins", 5);
  DataWipe::Run(s, home, "");
  EXPECT_TRUE(fs::exists(fs::path(home) / "Documents" / "letter.txt"));
  EXPECT_TRUE(fs::exists(fs::path(home) / "photo.jpg"));
  EXPECT_FALSE(s.HasKey("Coins"));  // the game's own settings still go
  // A data folder that is itself a link is not followed either.
  const std::string link = (root.fs() / "data-link").string();
  fs::create_directory_symlink(data, link);
  EXPECT_FALSE(DataWipe::IsMarked(link));
}

TEST_F(DataWipeTest, KilledAfterEachStepTheNextStartEndsWiped) {
  using Step = DataWipe::Step;
  for (Step step : {Step::Started, Step::Subfolders, Step::Files, Step::Cache, Step::Settings, Step::Done}) {
    SCOPED_TRACE(static_cast<int>(step));
    SetUp();  // the folders filled (again)
    fs::remove(StorePath());
    FillSettings();
    const pid_t pid = fork();
    if (pid == 0) {
      DataWipe::afterStep = [step](Step s) {
        if (s == step) ::raise(SIGKILL);
      };
      SettingsStore s(StorePath());
      DataWipe::Run(s, data, cache);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    {
      SettingsStore s(StorePath());
      DataWipe::ResumeIfInterrupted(s, data, cache);  // what the program does at start
      EXPECT_FALSE(DataWipe::wipedThisRun);
    }
    ExpectWiped();
  }
}

}  // namespace
}  // namespace pel
