// The built program, headless, with an erasure request that falls due while it runs: the pending
// request's notice shows first; once the device clock passes the due time the erased notice takes its
// place (the back key cannot leave it), and its button closes the game, which erases the folder and the
// settings after everything it saved on the way, so nothing of the player is left (the next start is a
// fresh install).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/settings_store.h"
#include "player_run.h"

namespace pel::test {
namespace {

namespace fs = std::filesystem;

using ErasureRun = PlayerRun;

TEST_F(ErasureRun, ARequestFallingDueMidRunClosesTheGameAndErasesAfterItsLastSave) {
  const std::string clock = "--clock 2027-01-01T00:00:00Z";
  ASSERT_EQ(Run("run", "540x960", "AT 1 dump first.json\n", "--seconds 2 " + clock), 0) << Log();
  ASSERT_TRUE(fs::exists(DataDir() / "UserData.xml")) << Log();
  {
    SettingsStore store(SettingsPath());
    store.SetString("DataEraseEndDate", "1798761608");  // 8 s after the clock's start
    store.SetInt("DeleteReqStatus", 1);
  }
  ASSERT_EQ(Run("run", "540x960",
                "AT 3 dump pending.json\n"
                "AT 9.5 key back\n"
                "AT 10 dump erased.json\n"
                "AT 11 tap UICanvas/PersonalizeDataErasedNotice/SafeArea/MainContent/btnOk\n"
                "AT 20 dump late.json\n",
                "--seconds 30 " + clock),
            0)
      << Log();
  EXPECT_EQ(Dump("pending.json").value("topWindow", ""), "PersonalizeDeleteNotice");
  EXPECT_EQ(Dump("erased.json").value("topWindow", ""), "PersonalizeDataErasedNotice");  // the back key refused
  EXPECT_FALSE(fs::exists(File("late.json"))) << "the game closed after the button";
  EXPECT_NE(Log().find("the player's local data was erased"), std::string::npos) << Log();
  SettingsStore store(SettingsPath());
  EXPECT_FALSE(store.HasKey("DataEraseEndDate"));
  EXPECT_FALSE(store.HasKey("GDPRPopup"));
  EXPECT_FALSE(store.HasKey("livesCount")) << "nothing the run saved on its way out is left";
  EXPECT_EQ(store.GetInt("IsRequiredToLogoutFB", 0), 1);
  int files = 0;
  for (const auto& e : fs::directory_iterator(DataDir()))
    if (e.path().filename().string().front() != '.') ++files;
  EXPECT_EQ(files, 0);
}

}  // namespace
}  // namespace pel::test
