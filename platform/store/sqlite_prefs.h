#pragma once
// The persistent key-value store on SQLite: one table of (key, type, value) in
// <dir>/prefs.db. Each write is its own transaction, synced before it returns, so a
// write that returned survives a crash or a kill of the process.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tolvan {

// Where a store reports failures it cannot return (a write that did not land).
using StoreErrorSink = std::function<void(const std::string&)>;

// Why a store could not be opened, for callers that act on it (the game moves a damaged
// store aside; everything else is refused).
enum class StoreFault {
  kNone,
  kFolder,    // no usable data folder
  kDamaged,   // not a readable SQLite file, or damaged inside
  kForeign,   // a sound SQLite file, but not a profile store
  kReadOnly,  // cannot take writes
  kBusy,      // another program holds it locked
  kDiskFull,  // the disk is full
  kKeyLost,   // the key file is gone but the store holds enciphered entries
  kKeyWrong,  // the key file opens none of the store's enciphered entries
  kKeyFile,   // the key file itself is unusable
};

enum class StoreAccess { kReadWrite, kRead };

// How an open treats a store another program holds locked: it tries again until `limit`
// has passed, telling `waiting` once when the first try finds the store held. The
// default gives up after one try (SQLite's own busy time-out of 2 s).
struct BusyWait {
  std::chrono::milliseconds limit{0};
  std::function<void()> waiting;
};

// What the game and `tolvan prefs` say while they wait, and how long they wait at most.
constexpr const char* kBusyNotice = "another program holds the profile; waiting";
constexpr std::chrono::minutes kBusyWaitLimit{5};

class SqlitePrefs : public Prefs {
 public:
  static constexpr const char* kFileName = "prefs.db";

  // Opens or creates <dir>/prefs.db. The folder must exist and, for kReadWrite, be
  // writable. The file's header and layout are checked before anything is changed in it:
  // a file that is not a sound store of ours is left untouched and reported. A new store
  // is built under a temporary name and linked into place whole. kRead never creates or
  // changes a file, and still reads when the disk is full or the folder cannot be
  // written. A store held by another program is waited for as `busy` says. nullptr with
  // `error` (and `fault`, when given) set on failure.
  static std::shared_ptr<SqlitePrefs> Open(const std::string& dir, std::string& error, StoreErrorSink sink = {},
                                           StoreAccess access = StoreAccess::kReadWrite, StoreFault* fault = nullptr,
                                           const BusyWait& busy = {});
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  void SetInt(const std::string& key, int32_t v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetString(const std::string& key, const std::string& v) override;
  std::optional<int32_t> FindInt(const std::string& key) const override;
  std::optional<float> FindFloat(const std::string& key) const override;
  std::optional<std::string> FindString(const std::string& key) const override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<std::pair<std::string, PrefValue>> All() const override;

  const std::string& path() const { return path_; }

 protected:
  bool Begin() override;
  bool Commit() override;
  void Rollback() override;

 public:
  void SetErrorSink(StoreErrorSink sink) { sink_ = std::move(sink); }
  // How a stored key is named in error messages (the encrypting layer names its entries
  // by their plain names).
  void SetKeyNamer(std::function<std::string(const std::string&)> namer) { namer_ = std::move(namer); }

 private:
  enum Stmt { kSet, kGet, kHas, kDelete, kDeleteAll, kAll, kStmtCount };
  SqlitePrefs(sqlite3* db, std::string path, StoreErrorSink sink)
      : db_(db), path_(std::move(path)), sink_(std::move(sink)) {}
  // One try at opening the existing file at `path`; SQLite waits up to `busyMs` for a lock.
  static std::shared_ptr<SqlitePrefs> OpenFile(const std::string& dir, const std::string& path, bool writing,
                                               const StoreErrorSink& sink, int busyMs, std::string& error,
                                               StoreFault& fault);
  bool Prepare(std::string& error);
  void Write(const std::string& key, const PrefValue& v);
  std::optional<PrefValue> Read(const std::string& key) const;
  void Report(const std::string& what) const;
  void WriteFailed(const std::string& what);
  std::string Named(const std::string& key) const { return namer_ ? namer_(key) : key; }

  sqlite3* db_;
  std::string path_;
  StoreErrorSink sink_;
  std::function<std::string(const std::string&)> namer_;
  sqlite3_stmt* stmts_[kStmtCount] = {};
};

}  // namespace tolvan
