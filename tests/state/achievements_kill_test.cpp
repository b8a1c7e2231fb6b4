// Processes killed with SIGKILL at random moments while they save and load the achievements file:
// afterwards the file or its previous copy always reads, and a fresh start finds the player's
// achievements (never the shipped list in their place) as long as a readable copy existed. The loading
// test makes 40 kills by default; the "slow" run (PELMORA_KILLS=1000) makes 1,000.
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

#include "achievement_world.h"
#include "platform/base/prng.h"
#include "support/kill_child.h"

namespace pel {
namespace {

bool Reads(const std::string& path) {
  auto bytes = Files::ReadText(path);
  return bytes && XmlDocument::Parse(DataEncryptor::Decrypt(*bytes)).ok();
}

class AchievementsKilled : public AchievementWorld {
 protected:
  // The player's file: the fixture with two tiers of "1" claimed (the copy holds the first claim).
  void ClaimTwoTiers() {
    WriteFile(kReachedAchievements);
    UserDataManager* m = LoadedManager();
    ASSERT_TRUE(m->UpdateAchievementsData(1));
    ASSERT_TRUE(m->UpdateAchievementsData(1));
  }
};

TEST_F(AchievementsKilled, WhileSavingTheFileOrItsCopyStaysReadable) {
  ClaimTwoTiers();
  Prng prng(2025);
  int killedWhileSaving = 0;
  for (int round = 0; round < 40; ++round) {
    // Child: restore and save again and again until killed.
    UserDataManager* m = nullptr;
    const test::KillResult r = test::KillWhileStepping(prng, 200, 20000, [&](int i) {
      if (i == 0) m = LoadedManager();
      m->AchievementSaveInXml("4_" + std::to_string(i % 4) + "_0");
    });
    ASSERT_TRUE(r.waited) << "round " << round;
    ASSERT_TRUE(r.stepped) << "round " << round << ": the child never finished its first save";
    ASSERT_TRUE(r.killed) << "round " << round << ": the child ended before the kill";
    killedWhileSaving += test::RemoveHalfMadeCopies(dir_, "AchievementData.xml.tmp") ? 1 : 0;
    // The saved file is replaced whole, never left half written.
    EXPECT_TRUE(Reads(FilePath()) || Reads(FilePath() + ".bak")) << "round " << round;
    EXPECT_TRUE(Reads(FilePath())) << "round " << round;
  }
  EXPECT_GT(killedWhileSaving, 0) << "no kill landed while a save was being written";
}

enum Phase : int { kDamaging = 0, kLoading = 1, kSaving = 2, kPhases = 3 };
enum class Damage { Missing, Garbage, Folder, Truncated };

void Spoil(const std::string& path, Damage how) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  switch (how) {
    case Damage::Missing: break;
    case Damage::Garbage: std::ofstream(path, std::ios::binary) << "<AchievementData><Achievement"; break;
    case Damage::Folder: ::mkdir(path.c_str(), 0755); break;
    case Damage::Truncated: std::ofstream(path, std::ios::binary) << "QUJD"; break;
  }
}

TEST_F(AchievementsKilled, WhileLoadingThePlayersAchievementsAreNeverReplacedByTheShippedList) {
  ClaimTwoTiers();
  test::SharedPhase phase;
  ASSERT_TRUE(phase.ok());
  const int kills = test::KillCount(40);
  const Damage damages[] = {Damage::Missing, Damage::Garbage, Damage::Folder, Damage::Truncated};
  int killedIn[kPhases] = {};
  Prng prng(78);
  for (int round = 0; round < kills; ++round) {
    const Damage damage = damages[round % 4];
    const test::KillResult r = test::KillAfterRandomDelay(prng, 500, 25000, [&] {
      // Spoil the file only while its copy reads: the test never destroys the last good copy itself.
      phase.Set(kDamaging);
      bool copyReads = Reads(FilePath() + ".bak");
      for (;;) {
        phase.Set(kDamaging);
        if (copyReads) Spoil(FilePath(), damage);
        phase.Set(kLoading);
        UserDataManager* m = LoadedManager();
        if (m->achDetails.size() != 4 || m->Find("1")->star < 1) ::_exit(3);  // the player's state is lost
        phase.Set(kSaving);
        m->AchievementSaveInXml("4_1_0");
        copyReads = true;
        harness_->engine().Destroy(m->gameObject());
        harness_->Step();
      }
    });
    ASSERT_TRUE(r.waited) << "round " << round;
    ASSERT_TRUE(r.killed) << "round " << round << ": the child lost the achievements (status " << r.exitCode << ")";
    ++killedIn[phase.Get()];
    Restart();
    UserDataManager* next = LoadedManager();
    ASSERT_EQ(next->achDetails.size(), 4u) << "round " << round;
    ASSERT_GE(next->Find("1")->star, 1) << "round " << round;
  }
  EXPECT_GT(killedIn[kLoading], 0) << killedIn[kDamaging] << "/" << killedIn[kLoading] << "/" << killedIn[kSaving];
  EXPECT_GT(killedIn[kSaving], 0);
  std::printf("kills while spoiling/loading/saving: %d/%d/%d\n", killedIn[kDamaging], killedIn[kLoading], killedIn[kSaving]);
}

}  // namespace
}  // namespace pel
