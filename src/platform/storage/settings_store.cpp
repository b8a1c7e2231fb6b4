// SQLite side of the settings store: one table (key, type, value), write-ahead log with full sync so a
// commit survives a crash or power loss, prepared statements for every access (keys are outside data).
// Opening checks the file; only a file that opens and fails that check is set aside, never deleted. Every
// other failure (permissions, space, I/O, a lock held elsewhere) leaves the file alone and is retried.
#include "platform/storage/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/base/log.h"
#include "platform/storage/files.h"

namespace pel {
namespace {

constexpr std::string_view kTag = "SettingsStore";
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;
// Marks the file as ours ("PELS"), so a foreign SQLite file is not mistaken for a settings store.
constexpr int kApplicationId = 0x50454C53;
// How long opening may wait for a lock held by another connection; commits never wait.
constexpr int kOpenBusyMs = 200;
constexpr int kFinalCommitBusyMs = 1000;

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

std::string DbError(sqlite3* db, std::string_view what) {
  return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

bool IsCorruption(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool PathExists(const std::string& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

struct SettingsStore::Statements {
  Stmt upsert, remove, removeAll, begin, commit, rollback;
};

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
  std::string why;
  Opened opened = OpenFile(&why);
  if (opened == Opened::Ok) {
    opened = LoadAll(db_, &values_, &why);
    if (opened == Opened::Ok) return;
  }
  CloseDb();
  values_.clear();
  if (opened == Opened::Corrupt) {
    movedAside_ = MoveAside();
    if (movedAside_) {
      LogWarning(kTag, "settings database '" + path_ + "' was corrupt (" + why + "); moved aside to '" +
                           *movedAside_ + "' and replaced with a fresh store");
      std::string why2;
      if (OpenFile(&why2) == Opened::Ok && LoadAll(db_, &values_, &why2) == Opened::Ok) return;
      why = why2;
      CloseDb();
      values_.clear();
    }
  } else {
    // Not a sound reason to give the file up: use what can be read of it and try again later.
    ReadWhatCan(&values_);
  }
  lastFailure_ = why;
  nextAttempt_ = std::chrono::steady_clock::now() + retryInterval_;
  LogError(kTag, "settings database '" + path_ + "' cannot be used (" + why + "); " +
                     std::to_string(values_.size()) +
                     " settings read from it are kept in memory and changes are written once it can be reached");
}

SettingsStore::~SettingsStore() {
  if (HasPendingChanges()) {
    if (db_) sqlite3_busy_timeout(db_, kFinalCommitBusyMs);
    Commit(true);
  }
  CloseDb();
}

void SettingsStore::CloseDb() {
  stmts_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

SettingsStore::Opened SettingsStore::OpenFile(std::string* why) {
  auto slash = path_.find_last_of('/');
  if (slash != std::string::npos && slash > 0) Files::CreateDirectory(path_.substr(0, slash));

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *why = DbError(db_, "open");
    return IsCorruption(rc) ? Opened::Corrupt : Opened::Unavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kOpenBusyMs);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *why = "the file is read-only";
    return Opened::Unavailable;
  }

  // Runs one statement and hands each first-column text to `row`; the result code (with *why) on failure.
  auto run = [&](const char* sql, auto&& row) -> Opened {
    Stmt st;
    int prc = sqlite3_prepare_v2(db_, sql, -1, &st.s, nullptr);
    if (prc != SQLITE_OK) {
      *why = DbError(db_, sql);
      return IsCorruption(prc) ? Opened::Corrupt : Opened::Unavailable;
    }
    int src;
    while ((src = sqlite3_step(st.s)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st.s, 0);
      if (!row(t ? reinterpret_cast<const char*>(t) : "")) return Opened::Corrupt;
    }
    if (src != SQLITE_DONE) {
      *why = DbError(db_, sql);
      return IsCorruption(src) ? Opened::Corrupt : Opened::Unavailable;
    }
    return Opened::Ok;
  };
  auto ignore = [](const char*) { return true; };

  Opened r = run("PRAGMA quick_check", [&](const char* text) {
    if (std::string_view(text) == "ok") return true;
    *why = std::string("integrity check: ") + text;
    return false;
  });
  if (r != Opened::Ok) return r;
  int appId = 0;
  if ((r = run("PRAGMA application_id", [&](const char* text) {
         appId = std::atoi(text);
         return true;
       })) != Opened::Ok) {
    return r;
  }
  bool hasTables = false, hasSettings = false;
  if ((r = run("SELECT name FROM sqlite_master WHERE type='table'", [&](const char* name) {
         hasTables = true;
         hasSettings = hasSettings || std::string_view(name) == "settings";
         return true;
       })) != Opened::Ok) {
    return r;
  }
  if (appId != kApplicationId && hasTables) {
    *why = "not a settings database";
    return Opened::Corrupt;
  }
  // Only now, once the file is known to be ours (or empty), change it. The mark goes in before the table,
  // so that another program opening the file in between never sees a table without the mark.
  if ((r = run("PRAGMA journal_mode=WAL", ignore)) != Opened::Ok) return r;
  if ((r = run("PRAGMA synchronous=FULL", ignore)) != Opened::Ok) return r;
  if (appId != kApplicationId) {
    char sql[64];
    std::snprintf(sql, sizeof sql, "PRAGMA application_id=%d", kApplicationId);
    if ((r = run(sql, ignore)) != Opened::Ok) return r;
  }
  if (!hasSettings &&
      (r = run("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
               "WITHOUT ROWID",
               ignore)) != Opened::Ok) {
    return r;
  }

  stmts_ = std::make_unique<Statements>();
  struct {
    Stmt* st;
    const char* sql;
  } const prepared[] = {
      {&stmts_->upsert, "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&stmts_->remove, "DELETE FROM settings WHERE key = ?1"},
      {&stmts_->removeAll, "DELETE FROM settings"},
      {&stmts_->begin, "BEGIN IMMEDIATE"},
      {&stmts_->commit, "COMMIT"},
      {&stmts_->rollback, "ROLLBACK"},
  };
  for (const auto& p : prepared) {
    int prc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, &p.st->s, nullptr);
    if (prc != SQLITE_OK) {
      *why = DbError(db_, p.sql);
      return IsCorruption(prc) ? Opened::Corrupt : Opened::Unavailable;
    }
  }
  // From here on a commit that finds the store locked gives up at once and tries again later.
  sqlite3_busy_timeout(db_, 0);
  struct stat st{};
  if (::stat(path_.c_str(), &st) == 0) {
    fileDevice_ = static_cast<std::uint64_t>(st.st_dev);
    fileInode_ = static_cast<std::uint64_t>(st.st_ino);
  }
  return Opened::Ok;
}

SettingsStore::Opened SettingsStore::LoadAll(sqlite3* db, Values* into, std::string* why) {
  Stmt st;
  int prc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st.s, nullptr);
  if (prc != SQLITE_OK) {
    *why = DbError(db, "read settings");
    return IsCorruption(prc) ? Opened::Corrupt : Opened::Unavailable;
  }
  int rc;
  int skipped = 0;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st.s, 0);
    std::string key(k ? reinterpret_cast<const char*>(k) : "", static_cast<std::size_t>(sqlite3_column_bytes(st.s, 0)));
    int type = sqlite3_column_int(st.s, 1);
    int vtype = sqlite3_column_type(st.s, 2);
    if (type == kTypeInt && vtype == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(st.s, 2);
      if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        (*into)[key] = static_cast<std::int32_t>(v);
        continue;
      }
    } else if (type == kTypeFloat && (vtype == SQLITE_FLOAT || vtype == SQLITE_INTEGER)) {
      (*into)[key] = static_cast<float>(sqlite3_column_double(st.s, 2));
      continue;
    } else if (type == kTypeString && vtype == SQLITE_TEXT) {
      const unsigned char* t = sqlite3_column_text(st.s, 2);
      (*into)[key] = std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st.s, 2)));
      continue;
    }
    ++skipped;
  }
  if (rc != SQLITE_DONE) {
    *why = DbError(db, "read settings");
    return IsCorruption(rc) ? Opened::Corrupt : Opened::Unavailable;
  }
  if (skipped > 0) LogWarning(kTag, "skipped " + std::to_string(skipped) + " malformed settings rows");
  return Opened::Ok;
}

bool SettingsStore::ReadWhatCan(Values* into) {
  if (!PathExists(path_)) return false;
  // With a write-ahead log beside the file, a read-only connection sees what it holds (it needs the log's
  // index, which a full disk may refuse). Otherwise, or when that fails, the file is read as immutable,
  // which creates no side files: files made now would carry the main file's read-only mode and keep the
  // store unwritable after the player fixes that file.
  const std::string immutable = "file:" + path_ + "?immutable=1";
  std::vector<std::pair<std::string, int>> attempts;
  if (PathExists(path_ + "-wal")) attempts.emplace_back(path_, SQLITE_OPEN_READONLY);
  attempts.emplace_back(immutable, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  for (const auto& [name, flags] : attempts) {
    sqlite3* db = nullptr;
    Values values;
    std::string why;
    const bool ok = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK && LoadAll(db, &values, &why) == Opened::Ok;
    sqlite3_close_v2(db);
    if (ok) {
      *into = std::move(values);
      return true;
    }
  }
  return false;
}

std::optional<std::string> SettingsStore::MoveAside() {
  if (!PathExists(path_)) return std::nullopt;
  for (int n = 1; n < 100000; ++n) {
    std::string target = path_ + ".corrupt-" + std::to_string(n);
    if (PathExists(target) || PathExists(target + "-wal") || PathExists(target + "-shm")) continue;
    if (std::rename(path_.c_str(), target.c_str()) != 0) return std::nullopt;
    // The journal files belong to the old file; a fresh store must not pick them up.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      std::string side = path_ + suffix;
      if (PathExists(side) && std::rename(side.c_str(), (target + suffix).c_str()) != 0) std::remove(side.c_str());
    }
    return target;
  }
  return std::nullopt;
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

void SettingsStore::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  auto pit = pending_.find(key);
  if (pit == pending_.end()) {
    pending_.emplace(std::string(key), std::move(value));
  } else {
    pit->second = std::move(value);
  }
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void SettingsStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (deleteAllPending_) {
    auto pit = pending_.find(key);  // the pending delete-all already removes it from the file
    if (pit != pending_.end()) pending_.erase(pit);
  } else {
    pending_.insert_or_assign(std::string(key), std::nullopt);
  }
}

void SettingsStore::DeleteAll() {
  values_.clear();
  pending_.clear();
  deleteAllPending_ = true;
}

bool SettingsStore::FileReplaced() const {
  struct stat st{};
  if (::stat(path_.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return static_cast<std::uint64_t>(st.st_dev) != fileDevice_ || static_cast<std::uint64_t>(st.st_ino) != fileInode_;
}

bool SettingsStore::Reopen(std::string* why) {
  CloseDb();
  Opened opened = OpenFile(why);
  Values file;
  if (opened == Opened::Ok) opened = LoadAll(db_, &file, why);
  if (opened != Opened::Ok) {
    // A file that went bad while the game ran is left for the next start to judge; this run keeps its
    // values in memory.
    CloseDb();
    return false;
  }
  // What the file holds now, under this run's changes.
  if (deleteAllPending_) file.clear();
  for (const auto& [key, value] : pending_) {
    if (value) {
      file.insert_or_assign(key, *value);
    } else {
      file.erase(key);
    }
  }
  values_ = std::move(file);
  return true;
}

Status SettingsStore::Failed(const std::string& why) {
  if (lastFailure_.empty()) {
    LogWarning(kTag, "settings not written (" + why + "); the changes are kept and written later");
  }
  lastFailure_ = why;
  nextAttempt_ = std::chrono::steady_clock::now() + retryInterval_;
  return Status::Fail(why);
}

Status SettingsStore::Save() { return Commit(true); }

Status SettingsStore::CommitPending() { return Commit(false); }

Status SettingsStore::Commit(bool force) {
  if (!HasPendingChanges()) return Status::Ok();
  if (!force && !lastFailure_.empty() && std::chrono::steady_clock::now() < nextAttempt_) {
    return Status::Fail(lastFailure_);
  }
  if (db_ && FileReplaced()) {
    // Deleted (or replaced) while the game ran: writing on would go into a file nobody will read again.
    LogWarning(kTag, "settings database '" + path_ + "' was removed while the game ran; it is made again with "
                     "every current setting");
    CloseDb();
    deleteAllPending_ = true;
    for (const auto& [key, value] : values_) pending_.insert_or_assign(key, value);
  }
  if (!db_) {
    std::string why;
    if (!Reopen(&why)) return Failed(why);
  }
  auto step = [&](sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
  };
  // A failed transaction is rolled back and everything stays pending. Anything but a lock held elsewhere
  // closes the connection, so that the next attempt opens the file afresh (it may have become writable).
  auto fail = [&](std::string_view what, int rc) {
    std::string msg = DbError(db_, what);
    if (!sqlite3_get_autocommit(db_)) step(stmts_->rollback.s);
    const int primary = rc & 0xFF;
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) CloseDb();
    return Failed(msg);
  };
  int rc = step(stmts_->begin.s);
  if (rc != SQLITE_DONE) return fail("begin", rc);
  if (deleteAllPending_ && (rc = step(stmts_->removeAll.s)) != SQLITE_DONE) return fail("delete all", rc);
  for (const auto& [key, value] : pending_) {
    if (!value) {
      sqlite3_bind_text(stmts_->remove.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      rc = step(stmts_->remove.s);
    } else {
      sqlite3_stmt* s = stmts_->upsert.s;
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (const auto* i = std::get_if<std::int32_t>(&*value)) {
        sqlite3_bind_int(s, 2, kTypeInt);
        sqlite3_bind_int(s, 3, *i);
      } else if (const auto* f = std::get_if<float>(&*value)) {
        sqlite3_bind_int(s, 2, kTypeFloat);
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
      } else {
        const auto& t = std::get<std::string>(*value);
        sqlite3_bind_int(s, 2, kTypeString);
        sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
      }
      rc = step(s);
    }
    if (rc != SQLITE_DONE) return fail("write", rc);
  }
  Files::ReachStopPoint(Files::StopPoint::Commit, path_);
  if ((rc = step(stmts_->commit.s)) != SQLITE_DONE) return fail("commit", rc);
  pending_.clear();
  deleteAllPending_ = false;
  if (!lastFailure_.empty()) {
    Log(kTag, "settings written again after: " + lastFailure_);
    lastFailure_.clear();
  }
  return Status::Ok();
}

}  // namespace pel
