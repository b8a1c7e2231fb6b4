// Folder locations, path joining, the file operations and the atomic write under a killed process.
#include "platform/storage/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/prng.h"
#include "temp_folder.h"

namespace pel {
namespace {

using testing::Child;
using testing::TempFolder;

// Restores the environment variables and folder overrides a test changes.
class FolderEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
      const char* old = std::getenv(v);
      saved_.push_back({v, old ? std::optional<std::string>(old) : std::nullopt});
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    Files::SetPersistentDataPath("");
    Files::SetTemporaryCachePath("");
    Files::SetStreamingAssetsPath("");
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FolderEnv, PersistentAndCacheFoldersFollowXdgAndOverrides) {
  ::setenv("HOME", "/home/player", 1);
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(Files::PersistentDataPath(), "/home/player/.local/share/pelmora");
  EXPECT_EQ(Files::TemporaryCachePath(), "/home/player/.cache/pelmora");
  ::setenv("XDG_DATA_HOME", "/xdg/data/", 1);
  ::setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
  EXPECT_EQ(Files::PersistentDataPath(), "/xdg/data/pelmora");
  EXPECT_EQ(Files::TemporaryCachePath(), "/xdg/cache/pelmora");
  // The settings database is beside the folder, never inside it.
  EXPECT_EQ(Files::SettingsStorePath(), "/xdg/data/pelmora-settings.sqlite3");

  Files::SetPersistentDataPath("/games/run1/");
  EXPECT_EQ(Files::PersistentDataPath(), "/games/run1");
  EXPECT_EQ(Files::SettingsStorePath(), "/games/run1-settings.sqlite3");
  EXPECT_EQ(Files::TemporaryCachePath(), "/games/run1-cache");
  Files::SetTemporaryCachePath("/tmp/c");
  EXPECT_EQ(Files::TemporaryCachePath(), "/tmp/c");
  Files::SetStreamingAssetsPath("/build/streaming_assets");
  EXPECT_EQ(Files::StreamingAssetsPath(), "/build/streaming_assets");
}

TEST(Files, JoinUsesOneSlash) {
  struct Case {
    const char *a, *b, *want;
  } cases[] = {
      {"a", "b", "a/b"},   {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"a//", "//b/c", "a/b/c"},
      {"", "b", "b"},      {"a", "", "a"},     {"/", "b", "/b"},   {"/data/p", "Levels/5.xml", "/data/p/Levels/5.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(Files::Join(c.a, c.b), c.want) << c.a << " + " << c.b;
}

TEST(Files, WriteReadAndKeepThePreviousCopy) {
  TempFolder dir;
  const std::string path = dir / "UserData.xml";
  EXPECT_FALSE(Files::ReadBytes(path).has_value());
  ASSERT_TRUE(Files::WriteAtomic(path, "first").ok());
  EXPECT_FALSE(Files::FileExists(Files::BackupPath(path)));
  ASSERT_TRUE(Files::WriteAtomic(path, "second").ok());
  EXPECT_EQ(Files::ReadBytes(path), "second");
  EXPECT_EQ(Files::ReadBytes(path + ".bak"), "first");
  EXPECT_EQ(Files::ListFiles(dir.path()), (std::vector<std::string>{path, path + ".bak"})) << "no temporary left";
  ASSERT_TRUE(Files::WriteAtomic(path, "third", /*keepPrevious=*/false).ok());
  EXPECT_EQ(Files::ReadBytes(path), "third");
  EXPECT_EQ(Files::ReadBytes(path + ".bak"), "first");

  // Text reads drop a UTF-8 byte-order mark; byte reads keep everything, NULs included.
  ASSERT_TRUE(Files::WriteAtomic(dir / "t.xml", "\xEF\xBB\xBF<Resources/>").ok());
  EXPECT_EQ(Files::ReadText(dir / "t.xml"), "<Resources/>");
  EXPECT_EQ(Files::ReadBytes(dir / "t.xml")->size(), 15u);
  const std::string binary("a\0b\xff", 4);
  ASSERT_TRUE(Files::WriteAtomic(dir / "b.bin", binary).ok());
  EXPECT_EQ(Files::ReadBytes(dir / "b.bin"), binary);

  // A missing folder is an error, reported, with nothing left behind.
  Status st = Files::WriteAtomic(dir / "no/such/x.xml", "x");
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.error().find("no/such"), std::string::npos);
  EXPECT_FALSE(Files::ReadBytes(dir / "no")); // a folder is not a file
}

TEST(Files, TwoProcessesWritingOneFileNeverShareATemporary) {
  // Two copies of the game on one folder each replace the record whole: whatever the interleaving, the
  // file is always one writer's complete text, never a mix or a failed rename of the other's temporary.
  TempFolder dir;
  const std::string path = dir / "UserData.xml";
  const std::string a(20000, 'a'), b(20000, 'b');
  Child other([&](int fd) {
    Child::Signal(fd);
    for (int i = 0; i < 300; ++i)
      if (!Files::WriteAtomic(path, b).ok()) ::_exit(1);
    Child::Signal(fd);  // all of its writes succeeded
  });
  ASSERT_TRUE(other.WaitForSignal());
  int failures = 0;
  for (int i = 0; i < 300; ++i) {
    failures += Files::WriteAtomic(path, a).ok() ? 0 : 1;
    auto now = Files::ReadBytes(path);
    ASSERT_TRUE(now && (*now == a || *now == b)) << "round " << i;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(other.WaitForSignal()) << "the other process's writes all succeeded";
}

TEST(Files, TemporariesOfEndedProcessesAreRemoved) {
  TempFolder dir;
  const std::string path = dir / "UserData.xml";
  ASSERT_TRUE(Files::WriteAtomic(path, "record").ok());
  // A process that was killed mid-write leaves its temporary; a live process's temporary stays.
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string stale = path + ".tmp-" + std::to_string(ended) + "-1";
  const std::string live = path + ".tmp-" + std::to_string(::getppid()) + "-7";
  const std::string other = dir / "RemoteConfigData.json.tmp-" + std::to_string(ended) + "-1";
  for (const auto& f : {stale, live, other}) ASSERT_TRUE(Files::WriteAtomic(f, "half", false).ok());
  Files::RemoveStaleTemporaries(path);
  EXPECT_FALSE(Files::FileExists(stale));
  EXPECT_TRUE(Files::FileExists(live));
  EXPECT_TRUE(Files::FileExists(other)) << "another file's temporaries are its own business";
  EXPECT_EQ(Files::ReadBytes(path), "record");
}

// A read with a cap checks the size first: a file over it (a sparse 6 GB one here) is refused without
// being read; what is not a regular file (a folder, a pipe with no writer, a device) gives none at once.
TEST(Files, CappedReadsRefuseLargeFilesAndNonFilesBeforeReading) {
  TempFolder dir;
  const std::string small = dir / "small.txt";
  ASSERT_TRUE(Files::WriteAtomic(small, "\xEF\xBB\xBFtwelve bytes", false).ok());
  bool tooLarge = true;
  EXPECT_EQ(Files::ReadText(small, 15, &tooLarge), "twelve bytes");
  EXPECT_FALSE(tooLarge);
  EXPECT_EQ(Files::ReadBytes(small, 14, &tooLarge), std::nullopt) << "one byte over the cap";
  EXPECT_TRUE(tooLarge);
  const std::string huge = dir / "huge.xml";
  ASSERT_TRUE(Files::WriteAtomic(huge, "x", false).ok());
  ASSERT_EQ(::truncate(huge.c_str(), 6LL << 30), 0);
  EXPECT_EQ(Files::ReadBytes(huge, 1u << 20, &tooLarge), std::nullopt);
  EXPECT_TRUE(tooLarge);
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  for (const std::string& other : {pipe, dir.path(), std::string("/dev/zero"), dir / "missing"}) {
    EXPECT_EQ(Files::ReadBytes(other, 1u << 20, &tooLarge), std::nullopt) << other;
    EXPECT_FALSE(tooLarge) << other;
  }
}

// The stop points of a durable write, in order: the flush of the temporary file, then its rename.
std::vector<std::pair<Files::StopPoint, std::string>> g_points;
void NoteStopPoint(Files::StopPoint point, const std::string& path) { g_points.emplace_back(point, path); }

TEST(Files, AtomicWriteReachesItsFlushThenItsRenameStopPoint) {
  TempFolder dir;
  const std::string path = dir / "UserData.xml";
  g_points.clear();
  Files::SetStopHook(NoteStopPoint);
  ASSERT_TRUE(Files::WriteAtomic(path, "record").ok());
  Files::SetStopHook(nullptr);
  ASSERT_TRUE(Files::WriteAtomic(path, "again").ok());
  const std::vector<std::pair<Files::StopPoint, std::string>> want = {{Files::StopPoint::Flush, path},
                                                                      {Files::StopPoint::Rename, path}};
  EXPECT_EQ(g_points, want) << "and nothing once the hook is gone";
}

TEST(Files, FoldersListDeleteAndMove) {
  TempFolder dir;
  const std::string root = dir / "p";
  ASSERT_TRUE(Files::CreateDirectory(root + "/Levels/Pack").ok());
  ASSERT_TRUE(Files::CreateDirectory(root + "/Levels").ok());  // already there
  ASSERT_TRUE(Files::CreateDirectory(root + "/RotateLevels").ok());
  ASSERT_TRUE(Files::WriteAtomic(root + "/Levels/2.xml", "2").ok());
  ASSERT_TRUE(Files::WriteAtomic(root + "/Levels/10.xml", "10").ok());
  ASSERT_TRUE(Files::WriteAtomic(root + "/Levels/Pack/1.xml", "p1").ok());
  ASSERT_TRUE(Files::WriteAtomic(root + "/a.txt", "a").ok());

  EXPECT_EQ(Files::ListFiles(root + "/Levels"),
            (std::vector<std::string>{root + "/Levels/10.xml", root + "/Levels/2.xml"}));
  EXPECT_EQ(Files::ListDirectories(root), (std::vector<std::string>{root + "/Levels", root + "/RotateLevels"}));
  EXPECT_EQ(Files::ListFiles(root), (std::vector<std::string>{root + "/a.txt"}));
  EXPECT_TRUE(Files::ListFiles(root + "/missing").empty());
  EXPECT_FALSE(Files::CreateDirectory(root + "/a.txt/x").ok());

  // Move refuses to replace unless asked; folders move whole.
  EXPECT_FALSE(Files::Move(root + "/Levels/2.xml", root + "/Levels/10.xml").ok());
  EXPECT_EQ(Files::ReadBytes(root + "/Levels/10.xml"), "10");
  EXPECT_TRUE(Files::Move(root + "/Levels/2.xml", root + "/Levels/10.xml", true).ok());
  EXPECT_EQ(Files::ReadBytes(root + "/Levels/10.xml"), "2");
  EXPECT_FALSE(Files::FileExists(root + "/Levels/2.xml"));
  EXPECT_TRUE(Files::Move(root + "/Levels/Pack", root + "/MasterLevels").ok());
  EXPECT_EQ(Files::ReadBytes(root + "/MasterLevels/1.xml"), "p1");
  EXPECT_FALSE(Files::Move(root + "/nothing", root + "/x").ok());
  EXPECT_FALSE(Files::Move(root + "/a.txt", root + "/RotateLevels", true).ok());

  EXPECT_TRUE(Files::DeleteFile(root + "/a.txt").ok());
  EXPECT_TRUE(Files::DeleteFile(root + "/a.txt").ok());  // already gone
  EXPECT_FALSE(Files::FileExists(root + "/a.txt"));
  EXPECT_TRUE(Files::DeleteDirectory(root + "/Levels").ok());
  EXPECT_FALSE(Files::DirectoryExists(root + "/Levels"));
  EXPECT_TRUE(Files::DeleteDirectory(root + "/Levels").ok());
  EXPECT_TRUE(Files::DirectoryExists(root + "/MasterLevels"));
}

// Content of version v: a header naming v, then a body that depends on v, so that a mix of two
// versions or a cut file is detected.
std::string Version(int v) {
  std::string s = "v=" + std::to_string(v) + ";";
  s.resize(256 * 1024, static_cast<char>('A' + v % 23));
  s.back() = '#';
  return s;
}

bool IsWholeVersion(const std::string& bytes) {
  if (bytes.rfind("v=", 0) != 0) return false;
  int v = std::atoi(bytes.c_str() + 2);
  return bytes == Version(v);
}

TEST(Files, AtomicWriteUnderKillLeavesOldOrNewFileWhole) {
  Prng prng(20240501);
  for (int round = 0; round < 12; ++round) {
    TempFolder dir;
    const std::string path = dir / "UserData.xml";
    ASSERT_TRUE(Files::WriteAtomic(path, Version(0)).ok());
    Child child([&](int fd) {
      Child::Signal(fd);
      for (int v = 1;; ++v) Files::WriteAtomic(path, Version(v));
    });
    ASSERT_TRUE(child.WaitForSignal());
    std::this_thread::sleep_for(std::chrono::microseconds(prng.Range(0, 40000)));
    ASSERT_TRUE(child.KillAndWait());

    auto now = Files::ReadBytes(path);
    ASSERT_TRUE(now.has_value()) << "round " << round;
    EXPECT_TRUE(IsWholeVersion(*now)) << "round " << round << ": " << now->substr(0, 12);
    if (auto bak = Files::ReadBytes(Files::BackupPath(path))) {
      EXPECT_TRUE(IsWholeVersion(*bak)) << "round " << round;
    }
    // A write after the kill works normally (a left-over temporary file is simply replaced).
    ASSERT_TRUE(Files::WriteAtomic(path, Version(99)).ok());
    EXPECT_EQ(*Files::ReadBytes(path), Version(99));
  }
}

}  // namespace
}  // namespace pel
