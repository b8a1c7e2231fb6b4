// A process killed with SIGKILL at random moments while it completes level after level for the first
// time (coins paid with the unlocked levels raised): afterwards the saved record has paid exactly the
// coins of the levels it unlocked, so the next start neither pays a level twice nor keeps coins without
// the level they paid for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gameplay/completion/completion_rules.h"
#include "platform/base/prng.h"
#include "platform/storage/files.h"
#include "state/profile/user_profile.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

TEST(KilledWhileCompleting, CoinsAndUnlockedLevelsStayTogether) {
  test::TempFolder folder("pel-killpay-");
  ASSERT_TRUE(folder.made());
  Files::SetPersistentDataPath(folder.path());
  int startCoins = 0, startClassic = 0, startLast = 0;
  {
    UserProfile first;
    first.LoadUserProfileData();
    startCoins = first.GetTotalCoin();
    startClassic = first.ClassicLastUnlockLevel();
    startLast = first.LastUnlockLevel();
  }
  constexpr int kCoins = 5;
  Prng prng(1307);
  int advanced = 0;
  for (int round = 0; round < 30; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      UserProfile profile;
      profile.LoadUserProfileData();
      profile.userProfileData()->_EnableTheme.assign(200, "3");  // a larger record widens the save's window
      for (int i = 0; i < 1'000'000; ++i) {
        // The next level is a first completion exactly when it is the unlocked one; a level already
        // unlocked is a replay, as the level loader decides.
        PayCompletion(profile, GameModes::ClassicMode, true, true, kCoins);
        if (i == 0) (void)!write(ready[1], "p", 1);
      }
      _exit(0);
    }
    close(ready[1]);
    char c = 0;
    const bool paying = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    usleep(static_cast<useconds_t>(prng.Range(200, 15000)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(paying) << "round " << round;
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    UserProfile next;
    next.LoadUserProfileData();
    const int levels = next.ClassicLastUnlockLevel() - startClassic;
    EXPECT_EQ(next.GetTotalCoin() - startCoins, kCoins * levels) << "round " << round;
    EXPECT_EQ(next.LastUnlockLevel() - startLast, levels) << "round " << round;
    advanced = levels;
  }
  EXPECT_GT(advanced, 30);  // the children completed levels between the kills
  Files::SetPersistentDataPath("");
}

}  // namespace
}  // namespace pel
