// The settings store against the faults a player's machine produces: a full disk, files or folders it may
// not write or read, a lock held by another program, its file deleted while the game runs. In every case
// nothing is moved aside, nothing already saved is lost, the changes made meanwhile are kept, and once the
// fault clears they are written. The disk is a small tmpfs mounted in a mount namespace of this process.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "../../support/file_modes_apply.h"
#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "temp_folder.h"

namespace pel {
namespace {

using testing::TempFolder;

// Warnings and errors of the store.
int Complaints(const LogCapture& log) {
  int n = 0;
  for (const auto& l : log.lines()) n += l.tag == "SettingsStore" && l.level != LogLevel::Info ? 1 : 0;
  return n;
}

void ExpectNothingMovedAside(const std::string& dir) {
  for (const auto& f : Files::ListFiles(dir)) EXPECT_EQ(f.find(".corrupt"), std::string::npos) << f;
  for (const auto& f : Files::ListDirectories(dir)) EXPECT_EQ(f.find(".corrupt"), std::string::npos) << f;
}

// A store at `path` holding keys "saved0".."saved99", committed.
void MakeSavedStore(const std::string& path) {
  SettingsStore s(path);
  for (int i = 0; i < 100; ++i) s.SetString("saved" + std::to_string(i), "value " + std::to_string(i));
  ASSERT_TRUE(s.Save().ok());
}

void ExpectSaved(const SettingsStore& s) {
  for (int i = 0; i < 100; ++i) ASSERT_EQ(s.GetString("saved" + std::to_string(i)), "value " + std::to_string(i)) << i;
}

TEST(SettingsStoreFaults, ReadOnlyOrUnreadableFileOrFolderKeepsEverything) {
  struct Case {
    const char* name;
    mode_t fileMode, folderMode;
    bool readable;  // whether the saved values can be read while the fault lasts
  } cases[] = {
      {"read-only file", 0444, 0755, true},
      {"read-only folder", 0644, 0555, true},
      {"unreadable file", 0000, 0755, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string folder = dir / "store";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/settings.sqlite3";
    MakeSavedStore(path);
    {
      FileModesApply modes;
      ASSERT_TRUE(modes.ok());
      ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
      ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
      {
        LogCapture log;
        SettingsStore s(path);
        s.SetRetryInterval(std::chrono::milliseconds(0));
        EXPECT_FALSE(s.movedAsidePath().has_value());
        if (c.readable) ExpectSaved(s);
        s.SetInt("DataEncryptorFlag", 1);
        s.SetString("saved7", "changed meanwhile");
        for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(s.CommitPending().ok());
        EXPECT_TRUE(s.HasPendingChanges());
        EXPECT_EQ(Complaints(log), 1);
        // The fault clears while the game runs: the next commit writes everything.
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        ASSERT_TRUE(s.Save().ok()) << c.name;
        EXPECT_FALSE(s.HasPendingChanges());
        EXPECT_EQ(s.GetString("saved8"), "value 8") << "the file's values are there again";
      }
    }
    ExpectNothingMovedAside(folder);
    SettingsStore again(path);
    EXPECT_EQ(again.GetInt("DataEncryptorFlag"), 1);
    EXPECT_EQ(again.GetString("saved7"), "changed meanwhile");
    EXPECT_EQ(again.GetString("saved8"), "value 8");
    EXPECT_EQ(again.size(), 101u);
  }
}

// A tmpfs of `kib` KiB mounted on a fresh folder, in a mount namespace of this process only.
class SmallDisk {
 public:
  explicit SmallDisk(int kib) {
    if (::unshare(CLONE_NEWNS) != 0) {
      why_ = std::string("unshare: ") + std::strerror(errno);
      return;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_ = std::string("private mounts: ") + std::strerror(errno);
      return;
    }
    const std::string opts = "size=" + std::to_string(kib) + "k";
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, opts.c_str()) != 0) {
      why_ = std::string("mount: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  bool ok() const { return mounted_; }
  const std::string& why() const { return why_; }
  std::string operator/(const std::string& name) const { return dir_ / name; }
  // Writes a filler file until the disk is full.
  void Fill() {
    const int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    for (std::size_t n = 2048; n > 0; n /= 2)
      while (::write(fd, block.data(), n) > 0) {
      }
    ::close(fd);
  }
  void Free() { ::unlink((dir_ / "filler").c_str()); }
  const std::string& path() const { return dir_.path(); }

 private:
  TempFolder dir_;
  bool mounted_ = false;
  std::string why_;
};

TEST(SettingsStoreFaults, FullDiskKeepsTheStoreAndWritesOnceThereIsSpace) {
  SmallDisk disk(512);
  if (!disk.ok()) GTEST_SKIP() << "no private tmpfs here (" << disk.why() << ")";
  const std::string path = disk / "settings.sqlite3";
  MakeSavedStore(path);
  disk.Fill();
  {
    // A start on the full disk: the store is read, nothing is moved aside.
    LogCapture log;
    SettingsStore s(path);
    s.SetRetryInterval(std::chrono::milliseconds(0));
    EXPECT_FALSE(s.movedAsidePath().has_value());
    ExpectSaved(s);
    // A frame's worth of changes that need new pages.
    for (int i = 0; i < 200; ++i) s.SetString("new" + std::to_string(i), std::string(200, 'n'));
    s.SetString("saved3", "changed on a full disk");
    for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(s.CommitPending().ok());
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_EQ(Complaints(log), 1);
    EXPECT_EQ(s.GetString("saved3"), "changed on a full disk");
    {
      // Another start on the full disk moves nothing aside either.
      SettingsStore second(path);
      EXPECT_FALSE(second.movedAsidePath().has_value());
      EXPECT_EQ(second.GetString("saved9"), "value 9");
    }
    ExpectNothingMovedAside(disk.path());
    disk.Free();
    ASSERT_TRUE(s.Save().ok());
  }
  SettingsStore again(path);
  EXPECT_EQ(again.GetString("saved3"), "changed on a full disk");
  EXPECT_EQ(again.GetString("saved4"), "value 4");
  EXPECT_EQ(again.GetString("new199"), std::string(200, 'n'));
  EXPECT_EQ(again.size(), 300u);
  ExpectNothingMovedAside(disk.path());
}

TEST(SettingsStoreFaults, LockHeldElsewhereNeverStallsACommit) {
  TempFolder dir;
  const std::string path = dir / "settings.sqlite3";
  MakeSavedStore(path);
  SettingsStore s(path);
  s.SetRetryInterval(std::chrono::milliseconds(0));
  // Another program takes the write lock and gives it back after 1.5 s. A commit that waited for it (as a
  // busy timeout would) would succeed; one that never waits fails at once and keeps its changes.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  LogCapture log;
  s.SetInt("currentSessionCount", 12);
  for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(s.CommitPending().ok()) << "frame " << frame;
  EXPECT_TRUE(s.HasPendingChanges());
  EXPECT_EQ(Complaints(log), 1);
  {
    SettingsStore meanwhile(path);  // a start while the lock is held reads the store, moves nothing
    EXPECT_FALSE(meanwhile.movedAsidePath().has_value());
    ExpectSaved(meanwhile);
  }
  release.join();
  sqlite3_close(other);
  ASSERT_TRUE(s.CommitPending().ok());
  SettingsStore again(path);
  EXPECT_EQ(again.GetInt("currentSessionCount"), 12);
  ExpectSaved(again);
  ExpectNothingMovedAside(dir.path());
}

TEST(SettingsStoreFaults, FileDeletedMidRunIsMadeAgainWithEverySetting) {
  TempFolder dir;
  const std::string path = dir / "settings.sqlite3";
  MakeSavedStore(path);
  SettingsStore s(path);
  s.SetInt("before", 1);
  ASSERT_TRUE(s.CommitPending().ok());
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
  LogCapture log;
  s.SetInt("after", 2);
  ASSERT_TRUE(s.CommitPending().ok());
  EXPECT_TRUE(log.Contains("was removed while the game ran"));
  SettingsStore again(path);
  EXPECT_EQ(again.GetInt("before"), 1);
  EXPECT_EQ(again.GetInt("after"), 2);
  ExpectSaved(again);
}

}  // namespace
}  // namespace pel
