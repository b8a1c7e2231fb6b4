// A process killed with SIGKILL at random moments while it saves the player record always leaves a
// readable "UserData.xml" or a readable previous copy beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/prng.h"
#include "platform/storage/files.h"
#include "record_files_test_util.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

class KilledWhileSaving : public TempPersistentFolder {};

TEST_F(KilledWhileSaving, RecordOrItsPreviousCopyStaysReadable) {
  UserProfileDataContext ctx;
  ctx.folder = dir_;
  UserProfileData first;
  first.SetContext(&ctx);
  ASSERT_TRUE(first.UserProfileDataClassToXml(true));
  Prng prng(2024);
  int killedMidway = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Child: save again and again with a growing balance until killed.
      UserProfileData d;
      d.SetContext(&ctx);
      d._EnableTheme.assign(200, "7");  // a larger file widens the window of a half-written save
      for (int i = 0; i < 1'000'000; ++i) {
        d._TotalCoins = i;
        d.UserProfileDataClassToXml(true);
      }
      _exit(0);
    }
    usleep(static_cast<useconds_t>(prng.Range(200, 20000)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) ++killedMidway;
    auto main = XmlToClass::ReadFile<UserProfileData>(Path("UserData.xml"), false);
    auto previous = XmlToClass::ReadFile<UserProfileData>(Path("UserData.xml.bak"), false);
    EXPECT_TRUE(main || previous) << "round " << round << ": " << main.error();
    // The saved file is replaced whole, never left half written.
    EXPECT_TRUE(main) << "round " << round << ": " << main.error();
  }
  EXPECT_GT(killedMidway, 30);
}

}  // namespace
}  // namespace pel
