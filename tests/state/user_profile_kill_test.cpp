// Processes killed with SIGKILL at random moments while they save, load and restore the player record:
// afterwards a fresh start always finds the player (never a new one) as long as a readable copy existed.
// The default run makes 60 kills; the "slow" run (PELMORA_KILLS=1000) makes 1,000.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/prng.h"
#include "support/kill_child.h"
#include "platform/storage/files.h"
#include "record_files_test_util.h"
#include "state/profile/user_profile.h"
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
  int killedWhileSaving = 0;  // rounds whose kill left a half-made temporary copy behind
  for (int round = 0; round < 40; ++round) {
    // Child: save again and again with a growing balance until killed.
    UserProfileData d;
    const test::KillResult r = test::KillWhileStepping(prng, 200, 20000, [&](int i) {
      if (i == 0) {
        d.SetContext(&ctx);
        d._EnableTheme.assign(200, "7");  // a larger file widens the window of a half-written save
      }
      d._TotalCoins = i;
      d.UserProfileDataClassToXml(true);
    });
    ASSERT_TRUE(r.waited) << "round " << round;
    ASSERT_TRUE(r.stepped) << "round " << round << ": the child never finished its first save";
    ASSERT_TRUE(r.killed) << "round " << round << ": the child ended before the kill";
    // A temporary copy left beside the record: the kill fell while a save was being written.
    killedWhileSaving += test::RemoveHalfMadeCopies(dir_, "UserData.xml.tmp") ? 1 : 0;
    auto main = XmlToClass::ReadFile<UserProfileData>(Path("UserData.xml"), false);
    auto previous = XmlToClass::ReadFile<UserProfileData>(Path("UserData.xml.bak"), false);
    EXPECT_TRUE(main || previous) << "round " << round << ": " << main.error();
    // The saved file is replaced whole, never left half written.
    EXPECT_TRUE(main) << "round " << round << ": " << main.error();
  }
  // Most kills fall while a copy is being written (the loop does little else); some must, or the rounds
  // above never met a half-finished save.
  EXPECT_GT(killedWhileSaving, 0) << "no kill landed while a save was being written";
}

// What the child was doing when it was killed (shared with the parent through an anonymous mapping).
enum Phase : int { kDamaging = 0, kLoading = 1, kSaving = 2, kPhases = 3 };

// How the child spoils the record before each load, so that the load has to restore it from the copy.
enum class Damage { Missing, Garbage, Folder, Truncated };

void Spoil(const std::string& path, Damage how) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  switch (how) {
    case Damage::Missing: break;
    case Damage::Garbage: std::ofstream(path, std::ios::binary) << "<Resources><Coins>zz"; break;
    case Damage::Folder: ::mkdir(path.c_str(), 0755); break;
    case Damage::Truncated: std::ofstream(path, std::ios::binary) << "QUJD"; break;
  }
}

class KilledWhileLoading : public TempPersistentFolder {};

TEST_F(KilledWhileLoading, PlayerIsNeverLostNorReplacedByANewOne) {
  // The player: a record and its copy, both readable.
  UserProfileDataContext ctx;
  ctx.folder = dir_;
  UserProfileData keeper;
  keeper.SetContext(&ctx);
  keeper._UserName = "Keeper";
  keeper._EnableTheme.assign(300, "4");  // a larger file widens the windows of the writes
  ASSERT_TRUE(keeper.UserProfileDataClassToXml(false));
  ASSERT_TRUE(keeper.UserProfileDataClassToXml(false));
  const std::string path = Path("UserData.xml");
  const std::string backup = Path("UserData.xml.bak");

  test::SharedPhase phase;
  ASSERT_TRUE(phase.ok());
  const int kills = test::KillCount(60);
  const Damage damages[] = {Damage::Missing, Damage::Garbage, Damage::Folder, Damage::Truncated};
  int killedIn[kPhases] = {};
  Prng prng(77);
  for (int round = 0; round < kills; ++round) {
    const Damage damage = damages[round % 4];
    const test::KillResult r = test::KillAfterRandomDelay(prng, 500, 25000, [&] {
      // Spoil the record only while its copy reads: the test never destroys the last good copy itself.
      // The copy is good after every finished load and save; only a kill inside a save (in an earlier
      // child) can leave it missing, so it is looked at once.
      phase.Set(kDamaging);
      bool copyReads = XmlToClass::ReadFile<UserProfileData>(backup, false).ok();
      for (;;) {
        phase.Set(kDamaging);
        if (copyReads) Spoil(path, damage);
        phase.Set(kLoading);
        UserProfile profile;
        profile.LoadUserProfileData();
        if (profile._UserProfileData->_UserName != "Keeper") ::_exit(3);  // a new player: lost
        phase.Set(kSaving);
        profile.UpdateTotalCoinInBackEnd(1, CoinType::freeCoins, false);
        copyReads = true;
      }
    });
    ASSERT_TRUE(r.waited) << "round " << round;
    ASSERT_TRUE(r.killed) << "round " << round << ": the child found a new player (status " << r.exitCode << ")";
    ++killedIn[phase.Get()];
    // The next start finds the player.
    UserProfile next;
    next.LoadUserProfileData();
    ASSERT_EQ(next._UserProfileData->_UserName, "Keeper") << "round " << round;
  }
  // The kills fell during loads (restores included) and during saves, not only in between.
  EXPECT_GT(killedIn[kLoading], kills / 10) << killedIn[kDamaging] << "/" << killedIn[kLoading] << "/" << killedIn[kSaving];
  EXPECT_GT(killedIn[kSaving], 0);
  std::printf("kills while spoiling/loading/saving: %d/%d/%d\n", killedIn[kDamaging], killedIn[kLoading], killedIn[kSaving]);
}

}  // namespace
}  // namespace pel
