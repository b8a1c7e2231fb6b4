// SQLite side of the settings store: one table (key, type, value), write-ahead log with full sync so a
// commit survives a crash or power loss, prepared statements for every access (keys are outside data).
// Opening checks the file; a file that is not a sound settings database is set aside, never deleted.
#include "platform/storage/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <limits>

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

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

std::string DbError(sqlite3* db, std::string_view what) {
  return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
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
  if (OpenFile(&why) && LoadAll(&why)) return;
  bool locked = why.rfind("busy:", 0) == 0;
  CloseDb();
  values_.clear();
  if (!locked) {
    movedAside_ = MoveAside();
    if (movedAside_) {
      LogWarning(kTag, "settings database '" + path_ + "' was unreadable or corrupt (" + why + "); moved aside to '" +
                           *movedAside_ + "' and replaced with a fresh store");
      std::string why2;
      if (OpenFile(&why2) && LoadAll(&why2)) return;
      why = why2;
      CloseDb();
      values_.clear();
    }
  }
  inMemoryOnly_ = true;
  LogError(kTag, "settings database '" + path_ + "' cannot be used (" + why +
                     "); settings are kept in memory only for this run");
}

SettingsStore::~SettingsStore() {
  CommitPending();
  CloseDb();
}

void SettingsStore::CloseDb() {
  stmts_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SettingsStore::OpenFile(std::string* why) {
  auto slash = path_.find_last_of('/');
  if (slash != std::string::npos && slash > 0) Files::CreateDirectory(path_.substr(0, slash));

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *why = DbError(db_, "open");
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *why = "the file is read-only";
    return false;
  }

  // Runs one statement and hands each first-column text to `row`; false (with *why) on failure.
  auto run = [&](const char* sql, auto&& row) -> bool {
    Stmt st;
    int prc = sqlite3_prepare_v2(db_, sql, -1, &st.s, nullptr);
    if (prc != SQLITE_OK) {
      *why = ((prc & 0xFF) == SQLITE_BUSY ? "busy: " : "") + DbError(db_, sql);
      return false;
    }
    int src;
    while ((src = sqlite3_step(st.s)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st.s, 0);
      if (!row(t ? reinterpret_cast<const char*>(t) : "")) return false;
    }
    if (src != SQLITE_DONE) {
      bool busy = (src & 0xFF) == SQLITE_BUSY || (src & 0xFF) == SQLITE_LOCKED;
      *why = (busy ? "busy: " : "") + DbError(db_, sql);
      return false;
    }
    return true;
  };
  auto ignore = [](const char*) { return true; };

  if (!run("PRAGMA quick_check", [&](const char* r) {
        if (std::string_view(r) == "ok") return true;
        *why = std::string("integrity check: ") + r;
        return false;
      })) {
    return false;
  }
  int appId = 0;
  if (!run("PRAGMA application_id", [&](const char* r) {
        appId = std::atoi(r);
        return true;
      })) {
    return false;
  }
  bool hasTables = false;
  if (!run("SELECT name FROM sqlite_master WHERE type='table'", [&](const char*) {
        hasTables = true;
        return true;
      })) {
    return false;
  }
  if (appId != kApplicationId && hasTables) {
    *why = "not a settings database";
    return false;
  }
  // Only now, once the file is known to be ours (or empty), change it.
  if (!run("PRAGMA journal_mode=WAL", ignore)) return false;
  if (!run("PRAGMA synchronous=FULL", ignore)) return false;
  if (!run("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
           "WITHOUT ROWID",
           ignore)) {
    return false;
  }
  if (appId != kApplicationId) {
    char sql[64];
    std::snprintf(sql, sizeof sql, "PRAGMA application_id=%d", kApplicationId);
    if (!run(sql, ignore)) return false;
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
    if (sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, &p.st->s, nullptr) != SQLITE_OK) {
      *why = DbError(db_, p.sql);
      return false;
    }
  }
  return true;
}

bool SettingsStore::LoadAll(std::string* why) {
  Stmt st;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &st.s, nullptr) != SQLITE_OK) {
    *why = DbError(db_, "read settings");
    return false;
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
        values_[key] = static_cast<std::int32_t>(v);
        continue;
      }
    } else if (type == kTypeFloat && (vtype == SQLITE_FLOAT || vtype == SQLITE_INTEGER)) {
      values_[key] = static_cast<float>(sqlite3_column_double(st.s, 2));
      continue;
    } else if (type == kTypeString && vtype == SQLITE_TEXT) {
      const unsigned char* t = sqlite3_column_text(st.s, 2);
      values_[key] = std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st.s, 2)));
      continue;
    }
    ++skipped;
  }
  if (rc != SQLITE_DONE) {
    *why = ((rc & 0xFF) == SQLITE_BUSY ? "busy: " : "") + DbError(db_, "read settings");
    return false;
  }
  if (skipped > 0) LogWarning(kTag, "skipped " + std::to_string(skipped) + " malformed settings rows");
  return true;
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

Status SettingsStore::Save() { return CommitPending(); }

Status SettingsStore::CommitPending() {
  if (!HasPendingChanges()) return Status::Ok();
  if (!db_) {  // memory only
    pending_.clear();
    deleteAllPending_ = false;
    return Status::Ok();
  }
  auto step = [&](sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
  };
  auto fail = [&](std::string_view what) {
    std::string msg = DbError(db_, what);
    if (!sqlite3_get_autocommit(db_)) step(stmts_->rollback.s);
    LogWarning(kTag, "settings not committed (kept pending): " + msg);
    return Status::Fail(msg);
  };
  if (!step(stmts_->begin.s)) return fail("begin");
  if (deleteAllPending_ && !step(stmts_->removeAll.s)) return fail("delete all");
  for (const auto& [key, value] : pending_) {
    bool ok;
    if (!value) {
      sqlite3_bind_text(stmts_->remove.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      ok = step(stmts_->remove.s);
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
      ok = step(s);
    }
    if (!ok) return fail("write");
  }
  if (!step(stmts_->commit.s)) return fail("commit");
  pending_.clear();
  deleteAllPending_ = false;
  return Status::Ok();
}

}  // namespace pel
