// The settings store: typed key/value settings (int32, float, text) kept in an SQLite file.
// Reads are served from memory and see every write at once; writes are held as pending changes and
// committed together, in one transaction, by CommitPending() (the engine calls it at the end of each
// frame and at pause/quit) or at once by Save(). Not responsible for key names (state/settings_keys.h).
#pragma once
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
  // Opens the database at `path`, creating it (and its folder) when missing. A file that is not a
  // readable, sound settings database is moved aside to path + ".corrupt-N" (N the first unused
  // number; its journal files follow it) and a fresh store is created; a warning says so. When even
  // that fails the store runs in memory only (an error is logged) so the game still starts.
  explicit SettingsStore(std::string path);
  ~SettingsStore();  // commits what is pending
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

  // Commits every pending change now, synchronously and durably.
  Status Save();
  // Commits every pending change in one transaction (a no-op when nothing is pending). On failure the
  // changes stay pending for the next call and the failure is logged.
  Status CommitPending();
  bool HasPendingChanges() const { return deleteAllPending_ || !pending_.empty(); }

  const std::string& path() const { return path_; }
  // True when the file could not be used and the store keeps its values in memory only.
  bool inMemoryOnly() const { return inMemoryOnly_; }
  // The file the store moved aside at open, when it did.
  const std::optional<std::string>& movedAsidePath() const { return movedAside_; }
  std::size_t size() const { return values_.size(); }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  struct Statements;

  bool OpenFile(std::string* why);
  bool LoadAll(std::string* why);
  void CloseDb();
  std::optional<std::string> MoveAside();
  void Put(std::string_view key, Value value);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> stmts_;
  bool inMemoryOnly_ = false;
  std::optional<std::string> movedAside_;
  std::map<std::string, Value, std::less<>> values_;
  // Changes not yet committed: a value to write, or none for a deletion.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool deleteAllPending_ = false;
};

}  // namespace pel
