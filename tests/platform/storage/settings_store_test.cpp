// The settings store: typed values with defaults, pending writes committed per frame, durability
// across a killed process, and recovery from a corrupt or unreadable database file.
#include "platform/storage/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "temp_folder.h"

namespace pel {
namespace {

using testing::Child;
using testing::TempFolder;

// Runs SQLite's own integrity check on a separate read-only connection, so checking cannot create
// or change the file. A sound database answers with a single row "ok". The text "cannot open" is
// also what comes back when the statement cannot be prepared or gives no row.
std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      // The text belongs to the statement and is gone once it is finalized, so it is copied into
      // the result first.
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  // SQLite usually hands out a handle even when opening fails, so the close runs on both paths; on
  // a null handle it does nothing. The statement must be finalized before this, or the close would
  // refuse with a busy error.
  sqlite3_close(db);
  return result;
}

// Warnings and errors of the store.
int Complaints(const LogCapture& log) {
  int n = 0;
  // The && binds tighter than the ?:, so a line adds 1 only when both the tag and the level match.
  for (const auto& l : log.lines()) n += l.tag == "SettingsStore" && l.level != LogLevel::Info ? 1 : 0;
  return n;
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends, and the bytes are there for whoever opens the file next.
void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SettingsStore, TypedValuesWithDefaults) {
  TempFolder dir;
  SettingsStore s(dir / "settings.sqlite3");
  EXPECT_FALSE(s.inMemoryOnly());
  s.SetInt("i", 12);
  s.SetFloat("f", 0.25f);
  s.SetString("t", "1");

  // Absent keys and keys held as another type give the caller's default.
  EXPECT_EQ(s.GetInt("missing", 25), 25);
  // "t" holds the text "1", which would parse as a number. Getting 7 shows that a read never
  // converts between types; the next three reads check the same for the other pairs.
  EXPECT_EQ(s.GetInt("t", 7), 7);
  EXPECT_EQ(s.GetInt("f", 7), 7);
  EXPECT_EQ(s.GetFloat("i", 1.5f), 1.5f);
  EXPECT_EQ(s.GetString("i", "NA"), "NA");
  EXPECT_EQ(s.GetInt("i", 7), 12);
  EXPECT_EQ(s.GetFloat("f", 1.5f), 0.25f);
  EXPECT_EQ(s.GetString("t", "NA"), "1");

  // Set replaces the type.
  s.SetString("i", "now text");
  // The old 12 must not linger beside the text under the same key.
  EXPECT_EQ(s.GetInt("i", -1), -1);
  EXPECT_EQ(s.GetString("i"), "now text");

  EXPECT_TRUE(s.HasKey("f"));
  s.DeleteKey("f");
  EXPECT_FALSE(s.HasKey("f"));
  EXPECT_EQ(s.GetFloat("f", 9.0f), 9.0f);
}

TEST(SettingsStore, ValuesAndTypesSurviveReopening) {
  TempFolder dir;
  const std::string path = dir / "settings.sqlite3";
  // Keys are outside data: quotes and SQL text must be stored as plain text.
  const std::string odd = "a'); DROP TABLE settings; --";
  {
    SettingsStore s(path);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest int has no
    // plain literal.
    s.SetInt("min", -2147483647 - 1);
    s.SetInt("max", 2147483647);
    // One third has no exact binary form, so the exact comparison after reopening fails if the
    // file keeps a rounded value.
    s.SetFloat("third", 1.0f / 3.0f);
    // An empty text is a value, not an absent key: after reopening, HasKey is true and the default
    // "NA" is not used.
    s.SetString("empty", "");
    s.SetString(odd, "x\"y");
    s.SetString("SessionLastOpenedTime", "-8584975396854775808");
    s.SetInt("gone", 1);
    // This commit puts "gone" into the file, so the deletion below has to remove a stored row.
    // Without it, the set and the delete would meet while both were still pending.
    ASSERT_TRUE(s.CommitPending().ok());
    s.DeleteKey("gone");
    ASSERT_TRUE(s.CommitPending().ok());
  }
  SettingsStore s(path);
  EXPECT_EQ(s.GetInt("min"), -2147483647 - 1);
  EXPECT_EQ(s.GetInt("max"), 2147483647);
  EXPECT_EQ(s.GetFloat("third"), 1.0f / 3.0f);
  EXPECT_TRUE(s.HasKey("empty"));
  EXPECT_EQ(s.GetString("empty", "NA"), "");
  EXPECT_EQ(s.GetString(odd), "x\"y");
  EXPECT_EQ(s.GetString("SessionLastOpenedTime"), "-8584975396854775808");
  EXPECT_FALSE(s.HasKey("gone"));
  // Seven keys were set and one was deleted.
  EXPECT_EQ(s.size(), 6u);
}

TEST(SettingsStore, WritesStayPendingUntilCommitted) {
  TempFolder dir;
  const std::string path = dir / "settings.sqlite3";
  SettingsStore s(path);
  s.SetInt("a", 1);
  EXPECT_TRUE(s.HasPendingChanges());
  EXPECT_EQ(s.GetInt("a"), 1);  // reads see the write at once
  {
    // A second store on the same path sees only what has reached the file, so the pending "a" is
    // absent here and present in the one opened after the commit.
    SettingsStore other(path);
    EXPECT_FALSE(other.HasKey("a"));
  }
  ASSERT_TRUE(s.CommitPending().ok());
  EXPECT_FALSE(s.HasPendingChanges());
  SettingsStore other(path);
  EXPECT_EQ(other.GetInt("a"), 1);
}

TEST(SettingsStore, DeleteAllThenNewKeys) {
  TempFolder dir;
  const std::string path = dir / "settings.sqlite3";
  {
    SettingsStore s(path);
    for (int i = 0; i < 10; ++i) s.SetInt("k" + std::to_string(i), i);
    ASSERT_TRUE(s.Save().ok());
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("k3"));
    // The order within one commit matters: the clearing must come before this write. Applied the
    // other way round, it would take the new k3 with it. Of k0 to k9 and "fresh", only k3 with 33
    // may remain.
    s.SetInt("k3", 33);
    s.SetString("fresh", "yes");
    s.DeleteKey("fresh");
    ASSERT_TRUE(s.CommitPending().ok());
  }
  SettingsStore s(path);
  EXPECT_EQ(s.size(), 1u);
  EXPECT_EQ(s.GetInt("k3"), 33);
  EXPECT_FALSE(s.HasKey("fresh"));
}

TEST(SettingsStore, KillBetweenFramesKeepsLastCommit) {
  TempFolder dir;
  const std::string path = dir / "settings.sqlite3";
  Child child([&](int fd) {
    SettingsStore s(path);
    s.SetInt("committed", 42);
    s.SetFloat("fill", 0.75f);
    s.SetString("name", "Guest123456");
    s.CommitPending();  // end of frame
    s.SetInt("committed", 43);  // the next frame's writes, never committed
    s.SetInt("uncommitted", 1);
    // Signalled after the second frame's writes, so the kill is certain to find them made but not
    // committed.
    Child::Signal(fd);
    // Keeps the store alive until SIGKILL, which runs no destructors, so nothing done on closing
    // can help the data reach the file.
    for (;;) ::pause();
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitForSignal());
  ASSERT_TRUE(child.KillAndWait());

  LogCapture log;
  SettingsStore s(path);
  EXPECT_EQ(s.GetInt("committed"), 42);
  EXPECT_EQ(s.GetFloat("fill"), 0.75f);
  EXPECT_EQ(s.GetString("name"), "Guest123456");
  EXPECT_FALSE(s.HasKey("uncommitted"));
  EXPECT_FALSE(s.movedAsidePath().has_value());
  // Opening after a kill is an ordinary start and must not log anything.
  EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsStore, KillDuringLaterCommitsLeavesConsistentStore) {
  // The child commits a baseline, then commits rounds of 500 keys as fast as it can; it is killed at
  // several points. Each round is one transaction: afterwards every round key holds the same round.
  const int delaysMs[] = {0, 1, 3, 7, 15, 30};
  for (int delay : delaysMs) {
    TempFolder dir;
    const std::string path = dir / "settings.sqlite3";
    Child child([&](int fd) {
      SettingsStore s(path);
      s.SetInt("baseline", 7);
      // Committed before the signal, so even the run with delay 0 must find the baseline.
      s.CommitPending();
      Child::Signal(fd);
      for (int round = 1;; ++round) {
        for (int i = 0; i < 500; ++i) s.SetInt("round_" + std::to_string(i), round);
        // The letter follows from the round, so the text can be checked against the number: round
        // 1 gives 'b', round 25 'z', round 26 'a' again.
        s.SetString("round_text", std::string(2000, static_cast<char>('a' + round % 26)));
        s.CommitPending();
      }
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitForSignal());
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ASSERT_TRUE(child.KillAndWait());

    LogCapture log;
    SettingsStore s(path);
    EXPECT_EQ(s.GetInt("baseline"), 7) << "delay " << delay;
    // The first key names the round that all the others must match. A result of 0 means that the
    // kill came before any round was committed; then the keys all give their default and the text
    // must be absent too.
    int round = s.GetInt("round_0", 0);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(s.GetInt("round_" + std::to_string(i), 0), round) << i;
    if (round > 0) {
      EXPECT_EQ(s.GetString("round_text"), std::string(2000, static_cast<char>('a' + round % 26)));
    } else {
      EXPECT_FALSE(s.HasKey("round_text"));
    }
    EXPECT_FALSE(s.movedAsidePath().has_value());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(IntegrityOf(path), "ok");
  }
}

TEST(SettingsStore, SaveIsDurableAtOnce) {
  TempFolder dir;
  const std::string path = dir / "settings.sqlite3";
  Child child([&](int fd) {
    SettingsStore s(path);
    s.SetString("SelectedLanguage", "French");
    // The signal follows only after Save returns, and no CommitPending is called, so Save alone
    // must have written the value.
    s.Save();
    Child::Signal(fd);
    for (;;) ::pause();
  });
  ASSERT_TRUE(child.WaitForSignal());
  ASSERT_TRUE(child.KillAndWait());
  SettingsStore s(path);
  EXPECT_EQ(s.GetString("SelectedLanguage"), "French");
}

// A file that cannot be read gives a marker text, so a comparison fails with a clear message
// instead of reading an empty optional.
std::string ReadAll(const std::string& path) {
  auto bytes = Files::ReadBytes(path);
  return bytes ? *bytes : std::string("<missing>");
}

TEST(SettingsStore, CorruptOrUnreadableFileIsMovedAsideAndReplaced) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  } cases[] = {
      {"garbage bytes", [](const std::string& p) { WriteRaw(p, std::string(5000, '\x5a') + "not a database"); }},
      {"truncated database",
       [](const std::string& p) {
         {
           // The inner scope closes the store before the file is cut; a store still open could
           // write to it afterwards.
           SettingsStore s(p);
           for (int i = 0; i < 2000; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
           s.Save();
         }
         // The values alone take 2000 x 100 = 200000 bytes, so the cut keeps the start of the
         // file, with the database header, and loses most of the content.
         ASSERT_EQ(::truncate(p.c_str(), 5000), 0);
       }},
      {"foreign database",
       [](const std::string& p) {
         // A sound SQLite file that holds some other program's table. SQLite itself finds no fault
         // in it, so the store has to notice that it is not its own.
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores(a, b); INSERT INTO scores VALUES(1, 2);", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir / "settings.sqlite3";
    c.make(path);
    WriteRaw(path + ".corrupt-1", "an earlier casualty");  // the suffix must not reuse a taken name
    // Read before the store opens the path, to compare with the file that was moved aside.
    const std::string before = ReadAll(path);
    {
      LogCapture log;
      SettingsStore s(path);
      EXPECT_FALSE(s.inMemoryOnly());
      ASSERT_TRUE(s.movedAsidePath().has_value());
      EXPECT_EQ(*s.movedAsidePath(), path + ".corrupt-2");
      EXPECT_TRUE(log.Contains("moved aside"));
      ASSERT_FALSE(log.lines().empty());
      EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
      EXPECT_EQ(s.size(), 0u);
      s.SetInt("after", 5);
      ASSERT_TRUE(s.Save().ok());
    }
    // The bad file is kept, untouched, beside the fresh store; the earlier one too.
    EXPECT_TRUE(ReadAll(path + ".corrupt-2") == before);  // (no dump of binary content)
    EXPECT_EQ(ReadAll(path + ".corrupt-1"), "an earlier casualty");
    // The replacement must be an ordinary store: the second start finds the value, moves nothing
    // and logs nothing.
    LogCapture log;
    SettingsStore again(path);
    EXPECT_EQ(again.GetInt("after"), 5);
    EXPECT_FALSE(again.movedAsidePath().has_value());
    EXPECT_TRUE(log.lines().empty());
  }
}

TEST(SettingsStore, UnusableLocationRunsInMemoryAndKeepsWhatIsThere) {
  // Something that cannot be opened as a store is not corruption: nothing is moved aside, the changes
  // stay pending, and once the location is usable they are written.
  struct Case {
    const char* name;
    std::string (*make)(const TempFolder& dir);  // the store's path
    void (*clear)(const TempFolder& dir);
  } cases[] = {
      {"a file where the folder should be",
       [](const TempFolder& d) {
         WriteRaw(d / "file", "x");
         // The path leads through a regular file, so no folder can be made there. Clearing only
         // removes that file, so the later Save also has to create "file/sub".
         return d / "file/sub/settings.sqlite3";
       },
       [](const TempFolder& d) { ::unlink((d / "file").c_str()); }},
      {"a folder in the file's place",
       [](const TempFolder& d) {
         ::mkdir((d / "settings.sqlite3").c_str(), 0755);
         return d / "settings.sqlite3";
       },
       [](const TempFolder& d) { ::rmdir((d / "settings.sqlite3").c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = c.make(dir);
    LogCapture log;
    SettingsStore s(path);
    // With no wait between attempts, the failed frames below cannot hold back the Save that
    // follows the clearing.
    s.SetRetryInterval(std::chrono::milliseconds(0));
    EXPECT_TRUE(s.inMemoryOnly());
    EXPECT_FALSE(s.movedAsidePath().has_value());
    EXPECT_TRUE(log.Contains("cannot be used"));
    s.SetInt("k", 3);
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(s.CommitPending().ok());
    EXPECT_EQ(s.GetInt("k"), 3);
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_EQ(Complaints(log), 1) << "logged once, not every frame";
    for (const auto& f : Files::ListFiles(dir.path())) EXPECT_EQ(f.find(".corrupt"), std::string::npos) << f;
    c.clear(dir);
    ASSERT_TRUE(s.Save().ok());
    // The same object goes back to using its file; it need not be opened again.
    EXPECT_FALSE(s.inMemoryOnly());
    SettingsStore again(path);
    EXPECT_EQ(again.GetInt("k"), 3);
  }
}

TEST(SettingsStore, StoreBesideThePersistentFolderSurvivesItsWipe) {
  TempFolder dir;
  Files::SetPersistentDataPath(dir / "data");
  ASSERT_TRUE(Files::CreateDirectory(Files::PersistentDataPath()).ok());
  {
    // The path comes from Files, not from this test, so the test checks where Files places the
    // store relative to the wiped folder.
    SettingsStore s(Files::SettingsStorePath());
    s.SetInt("DataEncryptorFlag", 1);
    s.Save();
  }
  // A data-erasure wipe deletes everything inside the persistent folder.
  for (const auto& f : Files::ListFiles(Files::PersistentDataPath())) Files::DeleteFile(f);
  for (const auto& d : Files::ListDirectories(Files::PersistentDataPath())) Files::DeleteDirectory(d);
  SettingsStore s(Files::SettingsStorePath());
  EXPECT_EQ(s.GetInt("DataEncryptorFlag"), 1);
  // The path is state held by Files and outlives this test, so it must not keep pointing into a
  // folder that is about to go.
  Files::SetPersistentDataPath("");
}

}  // namespace
}  // namespace pel
