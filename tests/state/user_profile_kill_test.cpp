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
#include "platform/storage/files.h"
#include "record_files_test_util.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

int Kills(int byDefault) {
  const char* v = std::getenv("PELMORA_KILLS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : byDefault;
}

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
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Child: save again and again with a growing balance until killed; says so after the first save.
      close(ready[0]);
      UserProfileData d;
      d.SetContext(&ctx);
      d._EnableTheme.assign(200, "7");  // a larger file widens the window of a half-written save
      for (int i = 0; i < 1'000'000; ++i) {
        d._TotalCoins = i;
        d.UserProfileDataClassToXml(true);
        if (i == 0) (void)!write(ready[1], "s", 1);
      }
      _exit(0);
    }
    close(ready[1]);
    char c = 0;
    const bool saving = read(ready[0], &c, 1) == 1;  // the kill lands inside the loop of saves
    close(ready[0]);
    usleep(static_cast<useconds_t>(prng.Range(200, 20000)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(saving) << "round " << round << ": the child never finished its first save";
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended before the kill";
    // A temporary copy left beside the record: the kill fell while a save was being written.
    bool halfMade = false;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind("UserData.xml.tmp", 0) != 0) continue;
      halfMade = true;
      std::filesystem::remove(e.path());
    }
    killedWhileSaving += halfMade ? 1 : 0;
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

  auto* phase = static_cast<std::atomic<int>*>(
      ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(phase, MAP_FAILED);
  const int kills = Kills(60);
  const Damage damages[] = {Damage::Missing, Damage::Garbage, Damage::Folder, Damage::Truncated};
  int killedIn[kPhases] = {};
  Prng prng(77);
  for (int round = 0; round < kills; ++round) {
    const Damage damage = damages[round % 4];
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Spoil the record only while its copy reads: the test never destroys the last good copy itself.
      // The copy is good after every finished load and save; only a kill inside a save (in an earlier
      // child) can leave it missing, so it is looked at once.
      phase->store(kDamaging);
      bool copyReads = XmlToClass::ReadFile<UserProfileData>(backup, false).ok();
      for (;;) {
        phase->store(kDamaging);
        if (copyReads) Spoil(path, damage);
        phase->store(kLoading);
        UserProfile profile;
        profile.LoadUserProfileData();
        if (profile._UserProfileData->_UserName != "Keeper") ::_exit(3);  // a new player: lost
        phase->store(kSaving);
        profile.UpdateTotalCoinInBackEnd(1, CoinType::freeCoins, false);
        copyReads = true;
      }
    }
    usleep(static_cast<useconds_t>(prng.Range(500, 25000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child found a new player (status "
                                     << WEXITSTATUS(status) << ")";
    ++killedIn[phase->load()];
    // The next start finds the player.
    UserProfile next;
    next.LoadUserProfileData();
    ASSERT_EQ(next._UserProfileData->_UserName, "Keeper") << "round " << round;
  }
  ::munmap(phase, sizeof(std::atomic<int>));
  // The kills fell during loads (restores included) and during saves, not only in between.
  EXPECT_GT(killedIn[kLoading], kills / 10) << killedIn[kDamaging] << "/" << killedIn[kLoading] << "/" << killedIn[kSaving];
  EXPECT_GT(killedIn[kSaving], 0);
  std::printf("kills while spoiling/loading/saving: %d/%d/%d\n", killedIn[kDamaging], killedIn[kLoading], killedIn[kSaving]);
}

}  // namespace
}  // namespace pel
