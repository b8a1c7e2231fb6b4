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

namespace pel {
namespace {

int Kills(int byDefault) {
  const char* v = std::getenv("PELMORA_KILLS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : byDefault;
}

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
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Child: restore and save again and again until killed; says so after the first save.
      close(ready[0]);
      UserDataManager* m = LoadedManager();
      for (int i = 0; i < 1'000'000; ++i) {
        m->AchievementSaveInXml("4_" + std::to_string(i % 4) + "_0");
        if (i == 0) (void)!write(ready[1], "s", 1);
      }
      _exit(0);
    }
    close(ready[1]);
    char c = 0;
    const bool saving = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    usleep(static_cast<useconds_t>(prng.Range(200, 20000)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(saving) << "round " << round << ": the child never finished its first save";
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended before the kill";
    bool halfMade = false;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind("AchievementData.xml.tmp", 0) != 0) continue;
      halfMade = true;
      std::filesystem::remove(e.path());
    }
    killedWhileSaving += halfMade ? 1 : 0;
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
  auto* phase = static_cast<std::atomic<int>*>(
      ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(phase, MAP_FAILED);
  const int kills = Kills(40);
  const Damage damages[] = {Damage::Missing, Damage::Garbage, Damage::Folder, Damage::Truncated};
  int killedIn[kPhases] = {};
  Prng prng(78);
  for (int round = 0; round < kills; ++round) {
    const Damage damage = damages[round % 4];
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Spoil the file only while its copy reads: the test never destroys the last good copy itself.
      phase->store(kDamaging);
      bool copyReads = Reads(FilePath() + ".bak");
      for (;;) {
        phase->store(kDamaging);
        if (copyReads) Spoil(FilePath(), damage);
        phase->store(kLoading);
        UserDataManager* m = LoadedManager();
        if (m->achDetails.size() != 4 || m->Find("1")->star < 1) ::_exit(3);  // the player's state is lost
        phase->store(kSaving);
        m->AchievementSaveInXml("4_1_0");
        copyReads = true;
        harness_->engine().Destroy(m->gameObject());
        harness_->Step();
      }
    }
    usleep(static_cast<useconds_t>(prng.Range(500, 25000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child lost the achievements (status "
                                     << WEXITSTATUS(status) << ")";
    ++killedIn[phase->load()];
    Restart();
    UserDataManager* next = LoadedManager();
    ASSERT_EQ(next->achDetails.size(), 4u) << "round " << round;
    ASSERT_GE(next->Find("1")->star, 1) << "round " << round;
  }
  ::munmap(phase, sizeof(std::atomic<int>));
  EXPECT_GT(killedIn[kLoading], 0) << killedIn[kDamaging] << "/" << killedIn[kLoading] << "/" << killedIn[kSaving];
  EXPECT_GT(killedIn[kSaving], 0);
  std::printf("kills while spoiling/loading/saving: %d/%d/%d\n", killedIn[kDamaging], killedIn[kLoading], killedIn[kSaving]);
}

}  // namespace
}  // namespace pel
