// The settings store: typed key/value settings (int32, float, text) kept in an SQLite file.
// Reads are served from memory and see every write at once; writes are held as pending changes and
// committed together, in one transaction, by CommitPending() (the engine calls it at the end of each
// frame and at pause/quit) or at once by Save(). A commit never waits: a store locked by another program,
// a full disk, a read-only or missing file keep the changes pending, say so once in the log, and the
// commit is tried again later. Not responsible for key names (state/settings_keys.h).
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/result.h"

struct sqlite3;

namespace pel {

class SettingsStore {
 public:
  // Opens the database at `path`, creating it (and its folder) when missing. Only a file that opens and
  // fails its integrity check (or is another program's database) is moved aside to path + ".corrupt-N"
  // (N the first unused number; its journal files follow it) and replaced by a fresh store; a warning
  // says so. A file that cannot be opened or written (permissions, a full disk, I/O errors, a lock held
  // elsewhere) is left as it is: the store runs on what could be read of it, in memory, logs once, and
  // keeps trying to reach the file at later commits.
  explicit SettingsStore(std::string path);
  ~SettingsStore();  // commits what is pending (waiting up to a second for a lock held elsewhere)
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The value of `key` when it holds that type; `fallback` when it is absent or holds another type.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;

  // Set replaces both the value and the type of the key.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Commits every pending change now, synchronously and durably, trying the file again even when a
  // recent attempt failed. Never waits for a lock held elsewhere.
  Status Save();
  // Commits every pending change in one transaction (a no-op when nothing is pending). On failure the
  // changes stay pending and the failure is logged once; after a failure the file is tried again only
  // once the retry interval has passed (calls before that return the failure at once).
  Status CommitPending();
  // The wait between attempts after a failure (1 s by default; 0 tries at every commit).
  void SetRetryInterval(std::chrono::milliseconds interval) { retryInterval_ = interval; }
  bool HasPendingChanges() const { return deleteAllPending_ || !pending_.empty(); }

  const std::string& path() const { return path_; }
  // True while the file is not in use (it could not be opened or written): values live in memory and
  // the changes stay pending until the file can be reached again.
  bool inMemoryOnly() const { return db_ == nullptr; }
  // The file the store moved aside at open, when it did.
  const std::optional<std::string>& movedAsidePath() const { return movedAside_; }
  std::size_t size() const { return values_.size(); }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  struct Statements;

  using Values = std::map<std::string, Value, std::less<>>;
  enum class Opened { Ok, Corrupt, Unavailable };

  Opened OpenFile(std::string* why);
  Opened LoadAll(sqlite3* db, Values* into, std::string* why);
  bool ReadWhatCan(Values* into);
  bool Reopen(std::string* why);
  bool FileReplaced() const;
  void CloseDb();
  std::optional<std::string> MoveAside();
  void Put(std::string_view key, Value value);
  Status Commit(bool force);
  Status Failed(const std::string& why);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> stmts_;
  std::optional<std::string> movedAside_;
  // The file the open connection uses, to notice it being deleted or replaced.
  std::uint64_t fileDevice_ = 0, fileInode_ = 0;
  std::chrono::milliseconds retryInterval_{1000};
  std::chrono::steady_clock::time_point nextAttempt_{};
  std::string lastFailure_;  // empty while commits succeed
  Values values_;
  // Changes not yet committed: a value to write, or none for a deletion.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool deleteAllPending_ = false;
};

}  // namespace pel
