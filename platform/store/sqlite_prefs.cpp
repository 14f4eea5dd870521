#include "platform/store/sqlite_prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/store/store_file.h"

namespace tolvan {
namespace {

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeText = "text";
constexpr int kCheckLimit = 20;       // findings the integrity check reports at most
constexpr int kBusyTimeoutMs = 2000;  // `tolvan prefs` may run beside the game
constexpr std::chrono::milliseconds kBusyRetryPause{100};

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

// The fault behind a failed SQLite call, by its result code and the disk's state.
StoreFault FaultOf(sqlite3* db, const std::string& dir) {
  int code = db ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
  int primary = code & 0xFF;
  if (primary == SQLITE_FULL || (db && sqlite3_system_errno(db) == ENOSPC) || DiskFull(dir))
    return StoreFault::kDiskFull;
  if (primary == SQLITE_READONLY) return StoreFault::kReadOnly;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return StoreFault::kDamaged;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return StoreFault::kBusy;
  // Anything else (an I/O error) says nothing about the file's content: never a reason
  // to move it aside.
  return StoreFault::kFolder;
}

// Reads every page and index of the file without writing to it, so a damaged file is
// refused before anything (even the journal mode) is changed in it. `problems` counts
// what the check found in the file (0 when it could not run); `first` is the first
// finding, or why the check could not run, in words.
bool CheckIntact(sqlite3* db, std::string& first, int& problems) {
  sqlite3_stmt* s = nullptr;
  const std::string sql = "PRAGMA quick_check(" + std::to_string(kCheckLimit) + ")";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    first = sqlite3_errmsg(db);
    return false;
  }
  problems = 0;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(s, 0);
    std::string row = t ? reinterpret_cast<const char*>(t) : "";
    if (row == "ok") continue;
    // A row may hold several findings, one a line, under a heading line of its own.
    size_t at = 0;
    while (at <= row.size()) {
      size_t end = std::min(row.find('\n', at), row.size());
      std::string line = row.substr(at, end - at);
      at = end + 1;
      if (line.empty() || line.rfind("*** in database", 0) == 0) continue;
      if (problems++ == 0) first = line;
    }
    if (problems == 0) {
      problems = 1;
      first = row;
    }
  }
  bool ran = rc == SQLITE_DONE;
  if (!ran && problems == 0) first = sqlite3_errmsg(db);
  sqlite3_finalize(s);
  return ran && problems == 0;
}

std::string UriEscaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* kHex = "0123456789ABCDEF";
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// Our layout: the one table `prefs(key, type, value)`, or nothing at all yet (a store an
// earlier build began and did not finish). Anything else belongs to someone else.
enum class Layout { kOurs, kEmpty, kForeign };
Layout CheckLayout(sqlite3* db, std::string& what) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema", -1, &s, nullptr) != SQLITE_OK) {
    what = sqlite3_errmsg(db);
    return Layout::kForeign;
  }
  int objects = 0;
  bool prefsTable = false;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++objects;
    std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    if (type == "table" && name == "prefs")
      prefsTable = true;
    else if (what.empty())
      what = "it holds " + type + " '" + name + "'";
  }
  sqlite3_finalize(s);
  if (objects == 0) return Layout::kEmpty;
  if (!prefsTable || objects != 1) {
    if (what.empty()) what = "it has no prefs table";
    return Layout::kForeign;
  }
  std::string columns;
  if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &s, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW)
      columns += (columns.empty() ? "" : ", ") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  if (columns != "key, type, value") {
    what = "its prefs table has the columns (" + columns + ")";
    return Layout::kForeign;
  }
  return Layout::kOurs;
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

std::shared_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& dir, std::string& error, StoreErrorSink sink,
                                               StoreAccess mode, StoreFault* faultOut, const BusyWait& busy) {
  StoreFault ignored;
  StoreFault& fault = faultOut ? *faultOut : ignored;
  fault = StoreFault::kFolder;
  const bool writing = mode == StoreAccess::kReadWrite;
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
  if (writing && access(dir.c_str(), W_OK | X_OK) != 0) {
    error = "data folder '" + dir + "' is not writable";
    return nullptr;
  }
  std::string path = dir + "/" + kFileName;
  if (stat(path.c_str(), &st) != 0) {
    if (!writing) {
      error = "no store in '" + dir + "'";
      return nullptr;
    }
    if (!CreateStoreFile(dir, path, error, fault)) return nullptr;
  } else if ((fault = CheckStoreHeader(path, error)) != StoreFault::kNone) {
    // A store that cannot be written can still be read.
    if (writing || fault != StoreFault::kReadOnly) return nullptr;
    error.clear();
  }
  if (writing) TightenStoreModes(path);

  // Another program holding the lock is no fault of the file: wait for it, within bounds.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  bool told = false;
  for (;;) {
    // The first try waits SQLite's own time-out; later ones no longer than the bound.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(busy.limit - (Clock::now() - start));
    int busyMs = told ? static_cast<int>(std::clamp<long long>(left.count(), 0, kBusyTimeoutMs)) : kBusyTimeoutMs;
    auto p = OpenFile(dir, path, writing, sink, busyMs, error, fault);
    if (p || fault != StoreFault::kBusy) return p;
    if (Clock::now() - start >= busy.limit) {
      long long waited = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
      error = "store '" + path + "' is held by another program" +
              (told ? " (waited " + std::to_string(waited) + " s)" : "") +
              "; close that program and try again. Nothing was changed.";
      return nullptr;
    }
    if (!told && busy.waiting) busy.waiting();
    told = true;
    std::this_thread::sleep_for(kBusyRetryPause);
  }
}

std::shared_ptr<SqlitePrefs> SqlitePrefs::OpenFile(const std::string& dir, const std::string& path, bool writing,
                                                   const StoreErrorSink& sink, int busyMs, std::string& error,
                                                   StoreFault& fault) {
  struct stat st {};
  std::shared_ptr<SqlitePrefs> p;
  std::string why;
  // A failure on the way in: the fault by SQLite's code and the disk, and the message.
  auto fail = [&](const std::string& prefix) {
    fault = FaultOf(p ? p->db_ : nullptr, dir);
    error = fault == StoreFault::kDiskFull ? "store '" + path + "': the disk is full" : prefix + why;
    return nullptr;
  };
  // For reading, an immutable open needs no side files, so reads work on a full disk;
  // it is safe only while no WAL holds writes the main file lacks.
  bool immutable = false;
  for (;;) {
    std::string name = immutable ? "file:" + UriEscaped(path) + "?immutable=1" : path;
    sqlite3* db = nullptr;
    int flags = (immutable ? SQLITE_OPEN_URI : 0) | (writing ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    p.reset(new SqlitePrefs(db, path, sink));
    if (rc != SQLITE_OK) {
      why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      return fail("cannot open store '" + path + "': ");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyMs);
    int problems = 0;
    if (CheckIntact(db, why, problems)) break;
    fault = FaultOf(db, dir);
    bool walEmpty = lstat((path + "-wal").c_str(), &st) != 0 || st.st_size == 0;
    // A folder that cannot be written (or a full disk) has no room for the side files a
    // shared read needs.
    bool noSideFiles = fault == StoreFault::kDiskFull || fault == StoreFault::kReadOnly;
    if (!writing && !immutable && noSideFiles && walEmpty) {
      immutable = true;
      continue;
    }
    if (fault == StoreFault::kDiskFull) return fail("");
    if (!writing && !walEmpty && problems == 0 && access(dir.c_str(), W_OK) != 0) {
      why =
          "'" + path + "-wal' holds writes not yet folded into it, and reading them needs a folder that can be written";
      return fail("cannot read store '" + path + "': ");
    }
    if (problems == 0 && fault != StoreFault::kDamaged) return fail("cannot read store '" + path + "': ");
    fault = StoreFault::kDamaged;
    error = "store '" + path + "' is damaged: " + why;
    if (problems > 1)
      error += " (" + std::string(problems >= kCheckLimit ? "at least " : "") + std::to_string(problems) +
               " problems found)";
    return nullptr;
  }
  Layout layout = CheckLayout(p->db_, why);
  if (layout == Layout::kForeign) {
    fault = StoreFault::kForeign;
    error = "'" + path + "' is an SQLite file but not a profile store (" + why + "); it was left untouched";
    return nullptr;
  }
  if (writing) {
    // SQLite falls back to read-only when the file is write-protected; a store that cannot
    // take writes would silently lose the profile. Taking the write lock proves it can.
    if (sqlite3_db_readonly(p->db_, "main") == 1 || !Exec(p->db_, "BEGIN IMMEDIATE", why) ||
        !Exec(p->db_, "ROLLBACK", why)) {
      if (sqlite3_db_readonly(p->db_, "main") == 1) why = "attempt to write a readonly database";
      fault = FaultOf(p->db_, dir);
      if (fault == StoreFault::kBusy) return nullptr;
      if (fault != StoreFault::kDiskFull) fault = StoreFault::kReadOnly;
      error = fault == StoreFault::kDiskFull ? "store '" + path + "': the disk is full"
                                             : "store '" + path + "' is read-only: " + why;
      return nullptr;
    }
    // WAL with FULL sync: every commit is on the disk when the write returns, and a kill
    // mid-write leaves the last committed state.
    if (!Exec(p->db_, "PRAGMA journal_mode=WAL", why) || !Exec(p->db_, "PRAGMA synchronous=FULL", why) ||
        (layout == Layout::kEmpty &&
         !Exec(p->db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID",
               why)))
      return fail("cannot prepare store '" + path + "': ");
  } else if (layout == Layout::kEmpty) {
    error = "store '" + path + "' holds no profile yet";
    fault = StoreFault::kNone;
    return nullptr;
  }
  if (!p->Prepare(why)) {
    fault = StoreFault::kForeign;
    error = "store '" + path + "' has an unexpected layout: " + why;
    return nullptr;
  }
  fault = StoreFault::kNone;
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

void SqlitePrefs::WriteFailed(const std::string& what) {
  StoreStatus& st = status();
  ++st.failedWrites;
  int code = sqlite3_extended_errcode(db_) & 0xFF;
  // Still locked after the busy wait: said in words the player can act on.
  st.lastFailure = (code == SQLITE_FULL || sqlite3_system_errno(db_) == ENOSPC) ? "the disk is full"
                   : code == SQLITE_BUSY                                        ? "another program holds the profile"
                                                                                : sqlite3_errmsg(db_);
  if (sink_) sink_("store: " + what + ": " + st.lastFailure);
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
  if (sqlite3_step(s) != SQLITE_DONE) WriteFailed("could not write '" + Named(key) + "'");
}

// A transaction is synced once, at its commit. It takes the write lock first, so what
// it reads and writes no other program changes in between.
bool SqlitePrefs::Begin() {
  std::string why;
  if (Exec(db_, "BEGIN IMMEDIATE", why)) return true;
  WriteFailed("could not begin a transaction");
  return false;
}

bool SqlitePrefs::Commit() {
  std::string why;
  if (Exec(db_, "COMMIT", why)) return true;
  WriteFailed("could not commit a transaction");
  return false;
}

// A failed COMMIT may have ended the transaction already (SQLite rolls back on some
// errors); one still open is rolled back here.
void SqlitePrefs::Rollback() {
  std::string why;
  if (sqlite3_get_autocommit(db_) == 0 && !Exec(db_, "ROLLBACK", why)) WriteFailed("could not roll back a transaction");
}

std::optional<PrefValue> SqlitePrefs::Read(const std::string& key) const {
  sqlite3_stmt* s = stmts_[kGet];
  StmtUse use{s};
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return RowValue(s, 0, 1);
  if (rc != SQLITE_DONE) Report("could not read '" + Named(key) + "'");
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
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Report("could not read '" + Named(key) + "'");
  return rc == SQLITE_ROW;
}

void SqlitePrefs::DeleteKey(const std::string& key) {
  sqlite3_stmt* s = stmts_[kDelete];
  StmtUse use{s};
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(s) != SQLITE_DONE) WriteFailed("could not delete '" + Named(key) + "'");
}

void SqlitePrefs::DeleteAll() {
  sqlite3_stmt* s = stmts_[kDeleteAll];
  StmtUse use{s};
  if (sqlite3_step(s) != SQLITE_DONE) WriteFailed("could not wipe the store");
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
