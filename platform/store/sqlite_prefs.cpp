#include "platform/store/sqlite_prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace tolvan {
namespace {

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeText = "text";

// Resets a cached statement however the call leaves, so the next use starts clean.
struct StmtUse {
  sqlite3_stmt* s;
  ~StmtUse() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  return false;
}

// Reads every page and index of the file without writing to it, so a damaged file is
// refused before anything (even the journal mode) is changed in it.
bool CheckIntact(sqlite3* db, std::string& error) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  bool ok = true;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(s, 0);
    std::string line = t ? reinterpret_cast<const char*>(t) : "";
    if (line != "ok") {
      ok = false;
      if (error.empty()) error = line;
    }
  }
  if (rc != SQLITE_DONE) {
    ok = false;
    error = sqlite3_errmsg(db);
  }
  sqlite3_finalize(s);
  return ok;
}

std::string TypeName(const PrefValue& v) {
  switch (v.index()) {
    case 0:
      return kTypeInt;
    case 1:
      return kTypeFloat;
    default:
      return kTypeText;
  }
}

// One stored row as a typed value; rows edited by hand into another shape read as absent.
// Values are built in place: moving a temporary variant here trips a false
// "may be used uninitialized" in GCC 12 with the sanitizers on.
std::optional<PrefValue> RowValue(sqlite3_stmt* s, int typeCol, int valueCol) {
  const unsigned char* t = sqlite3_column_text(s, typeCol);
  if (!t) return std::nullopt;
  std::string type = reinterpret_cast<const char*>(t);
  int col = sqlite3_column_type(s, valueCol);
  if (type == kTypeInt && col == SQLITE_INTEGER) {
    sqlite3_int64 i = sqlite3_column_int64(s, valueCol);
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return std::optional<PrefValue>(std::in_place, static_cast<int32_t>(i));
  }
  if (type == kTypeFloat && (col == SQLITE_FLOAT || col == SQLITE_INTEGER)) {
    double d = sqlite3_column_double(s, valueCol);
    // Narrowing a finite double beyond the float range is undefined.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return std::nullopt;
    return std::optional<PrefValue>(std::in_place, static_cast<float>(d));
  }
  if (type == kTypeText && col == SQLITE_TEXT) {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, valueCol));
    return std::optional<PrefValue>(std::in_place, std::in_place_type<std::string>, p ? p : "",
                                    static_cast<size_t>(sqlite3_column_bytes(s, valueCol)));
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& dir, std::string& error, StoreErrorSink sink) {
  struct stat st {};
  if (dir.empty()) {
    error = "no data folder given";
    return nullptr;
  }
  if (stat(dir.c_str(), &st) != 0) {
    error = "data folder '" + dir + "' does not exist";
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "data folder '" + dir + "' is not a folder";
    return nullptr;
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    error = "data folder '" + dir + "' is not writable";
    return nullptr;
  }
  std::string path = dir + "/" + kFileName;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "store '" + path + "' is not a regular file";
    return nullptr;
  }

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = "cannot open store '" + path + "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return nullptr;
  }
  std::shared_ptr<SqlitePrefs> p(new SqlitePrefs(db, path, std::move(sink)));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);  // `tolvan prefs` may run beside the game
  // SQLite falls back to read-only when the file is write-protected; a store that cannot
  // take writes would silently lose the profile.
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "store '" + path + "' is read-only";
    return nullptr;
  }
  std::string why;
  if (!CheckIntact(db, why)) {
    error = "store '" + path + "' is damaged or not a store: " + why;
    return nullptr;
  }
  // WAL with FULL sync: every commit is on the disk when the write returns, and a kill
  // mid-write leaves the last committed state.
  if (!Exec(db, "PRAGMA journal_mode=WAL", why) || !Exec(db, "PRAGMA synchronous=FULL", why) ||
      !Exec(db,
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) "
            "WITHOUT ROWID",
            why)) {
    error = "cannot prepare store '" + path + "': " + why;
    return nullptr;
  }
  if (!p->Prepare(why)) {
    error = "store '" + path + "' has an unexpected layout: " + why;
    return nullptr;
  }
  return p;
}

bool SqlitePrefs::Prepare(std::string& error) {
  static const char* const kSql[kStmtCount] = {
      "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
      "SELECT type, value FROM prefs WHERE key = ?1",
      "SELECT 1 FROM prefs WHERE key = ?1",
      "DELETE FROM prefs WHERE key = ?1",
      "DELETE FROM prefs",
      "SELECT key, type, value FROM prefs ORDER BY key",
  };
  for (int i = 0; i < kStmtCount; ++i) {
    if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

SqlitePrefs::~SqlitePrefs() {
  for (auto* s : stmts_) sqlite3_finalize(s);
  sqlite3_close(db_);
}

void SqlitePrefs::Report(const std::string& what) const {
  if (sink_) sink_("store: " + what + ": " + sqlite3_errmsg(db_));
}

void SqlitePrefs::Write(const std::string& key, const PrefValue& v) {
  sqlite3_stmt* s = stmts_[kSet];
  StmtUse use{s};
  std::string type = TypeName(v);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(s, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
  if (auto* i = std::get_if<int32_t>(&v)) {
    sqlite3_bind_int64(s, 3, *i);
  } else if (auto* f = std::get_if<float>(&v)) {
    sqlite3_bind_double(s, 3, *f);
  } else {
    const auto& t = std::get<std::string>(v);
    sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  }
  // A failed statement rolls back on its own, so the previous value stays.
  if (sqlite3_step(s) != SQLITE_DONE) {
    Report("could not write '" + key + "'");
    WriteFailed();
  }
}

// A transaction is synced once, at its commit.
void SqlitePrefs::Begin() {
  std::string why;
  if (!Exec(db_, "BEGIN IMMEDIATE", why)) {
    Report("could not begin a transaction");
    WriteFailed();
  }
}

bool SqlitePrefs::Commit() {
  std::string why;
  if (Exec(db_, "COMMIT", why)) return true;
  Report("could not commit a transaction");
  return false;
}

void SqlitePrefs::Rollback() {
  std::string why;
  if (sqlite3_get_autocommit(db_) == 0 && !Exec(db_, "ROLLBACK", why)) Report("could not roll back a transaction");
}

std::optional<PrefValue> SqlitePrefs::Read(const std::string& key) const {
  sqlite3_stmt* s = stmts_[kGet];
  StmtUse use{s};
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return RowValue(s, 0, 1);
  if (rc != SQLITE_DONE) Report("could not read '" + key + "'");
  return std::nullopt;
}

void SqlitePrefs::SetInt(const std::string& key, int32_t v) { Write(key, v); }
void SqlitePrefs::SetFloat(const std::string& key, float v) { Write(key, v); }
void SqlitePrefs::SetString(const std::string& key, const std::string& v) { Write(key, v); }

std::optional<int32_t> SqlitePrefs::FindInt(const std::string& key) const {
  auto v = Read(key);
  if (v && std::holds_alternative<int32_t>(*v)) return std::get<int32_t>(*v);
  return std::nullopt;
}

std::optional<float> SqlitePrefs::FindFloat(const std::string& key) const {
  auto v = Read(key);
  if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
  return std::nullopt;
}

std::optional<std::string> SqlitePrefs::FindString(const std::string& key) const {
  auto v = Read(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::move(std::get<std::string>(*v));
  return std::nullopt;
}

bool SqlitePrefs::HasKey(const std::string& key) const {
  sqlite3_stmt* s = stmts_[kHas];
  StmtUse use{s};
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Report("could not read '" + key + "'");
  return rc == SQLITE_ROW;
}

void SqlitePrefs::DeleteKey(const std::string& key) {
  sqlite3_stmt* s = stmts_[kDelete];
  StmtUse use{s};
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(s) != SQLITE_DONE) Report("could not delete '" + key + "'");
}

void SqlitePrefs::DeleteAll() {
  sqlite3_stmt* s = stmts_[kDeleteAll];
  StmtUse use{s};
  if (sqlite3_step(s) != SQLITE_DONE) Report("could not wipe the store");
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefs::All() const {
  std::vector<std::pair<std::string, PrefValue>> out;
  sqlite3_stmt* s = stmts_[kAll];
  StmtUse use{s};
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    if (auto v = RowValue(s, 1, 2)) out.emplace_back(std::move(key), std::move(*v));
  }
  if (rc != SQLITE_DONE) Report("could not list the store");
  return out;
}

}  // namespace tolvan
