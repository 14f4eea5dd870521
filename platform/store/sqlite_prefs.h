#pragma once
// The persistent key-value store on SQLite: one table of (key, type, value) in
// <dir>/prefs.db. Each write is its own transaction, synced before it returns, so a
// write that returned survives a crash or a kill of the process.
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tolvan {

// Where a store reports failures it cannot return (a write that did not land).
using StoreErrorSink = std::function<void(const std::string&)>;

class SqlitePrefs : public Prefs {
 public:
  static constexpr const char* kFileName = "prefs.db";

  // Opens or creates <dir>/prefs.db. The folder must exist and be writable. A file that
  // is not a sound store is left untouched and reported. nullptr with `error` set on failure.
  static std::shared_ptr<SqlitePrefs> Open(const std::string& dir, std::string& error, StoreErrorSink sink = {});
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
  void Begin() override;
  bool Commit() override;
  void Rollback() override;

 public:
  void SetErrorSink(StoreErrorSink sink) { sink_ = std::move(sink); }

 private:
  enum Stmt { kSet, kGet, kHas, kDelete, kDeleteAll, kAll, kStmtCount };
  SqlitePrefs(sqlite3* db, std::string path, StoreErrorSink sink)
      : db_(db), path_(std::move(path)), sink_(std::move(sink)) {}
  bool Prepare(std::string& error);
  void Write(const std::string& key, const PrefValue& v);
  std::optional<PrefValue> Read(const std::string& key) const;
  void Report(const std::string& what) const;

  sqlite3* db_;
  std::string path_;
  StoreErrorSink sink_;
  sqlite3_stmt* stmts_[kStmtCount] = {};
};

}  // namespace tolvan
