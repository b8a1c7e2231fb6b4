// A process killed with SIGKILL at random moments while it completes level after level for the first
// time (coins paid with the unlocked levels raised): afterwards the saved record has paid exactly the
// coins of the levels it unlocked, so the next start neither pays a level twice nor keeps coins without
// the level they paid for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "state/levels/completion_rules.h"
#include "platform/base/prng.h"
#include "support/kill_child.h"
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
    std::unique_ptr<UserProfile> profile;  // made in the child only
    const test::KillResult r = test::KillWhileStepping(prng, 200, 15000, [&](int i) {
      if (i == 0) {
        profile = std::make_unique<UserProfile>();
        profile->LoadUserProfileData();
        profile->userProfileData()->_EnableTheme.assign(200, "3");  // a larger record widens the save's window
      }
      // The next level is a first completion exactly when it is the unlocked one; a level already
      // unlocked is a replay, as the level loader decides.
      PayCompletion(*profile, GameModes::ClassicMode, true, true, kCoins);
    });
    ASSERT_TRUE(r.waited) << "round " << round;
    ASSERT_TRUE(r.stepped) << "round " << round;
    ASSERT_TRUE(r.killed) << "round " << round;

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
