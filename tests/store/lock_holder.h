#pragma once
// Another program's hold on a store file: a connection of its own that takes the write
// lock (and, with `blockReaders`, keeps every other connection from reading too) until
// it is released, at once or from a thread after a pause.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace tolvan::testing {

class LockHolder {
 public:
  LockHolder(const std::string& path, bool blockReaders) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return;
    // In exclusive locking mode a read takes the file lock and keeps it: no other
    // connection reads until it is given up.
    const char* sql =
        blockReaders ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs" : "BEGIN EXCLUSIVE";
    held_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~LockHolder() {
    if (thread_.joinable()) thread_.join();
    Release();
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  // True once the lock was given up; whoever got the store before that did not wait.
  bool released() const { return released_; }

  void Release() {
    if (db_) {
      released_ = true;
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  void ReleaseAfter(std::chrono::milliseconds pause) {
    thread_ = std::thread([this, pause] {
      std::this_thread::sleep_for(pause);
      Release();
    });
  }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

}  // namespace tolvan::testing
