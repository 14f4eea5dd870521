/*
 * Checks that the SQLite-backed preference store behaves like the in-memory one, then what
 * concerns the file alone: lasting values, refused opens, failed writes, lock waits and odd rows.
 * PrefsContract runs the shared tests on both stores through the Prefs interface, while the later
 * tests use SqlitePrefs directly. Their faults come from outside the store, as raw bytes, file
 * modes or a second connection holding a lock. Each test works in a TempDir of its own, so none
 * depends on the order they run in.
 */
#include "platform/store/sqlite_prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <vector>

#include "tests/store/as_nobody.h"
#include "tests/store/lock_holder.h"
#include "tests/store/temp_dir.h"

namespace tolvan {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::shared_ptr<SqlitePrefs> OpenOrFail(const std::string& dir, StoreErrorSink sink = {}) {
  std::string error;
  auto p = SqlitePrefs::Open(dir, error, std::move(sink));
  EXPECT_TRUE(p) << error;
  return p;
}

// The SQLite store must keep the same contract as the in-memory reference store.
class PrefsContract : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam())
      prefs_ = OpenOrFail(dir_.path());
    else
      prefs_ = std::make_shared<MemoryPrefs>();
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use prefs_
    // without checking it.
    ASSERT_TRUE(prefs_);
  }
  // Declared before prefs_, so it is destroyed after it: the store closes before its folder is
  // removed.
  TempDir dir_;
  std::shared_ptr<Prefs> prefs_;
};

TEST_P(PrefsContract, TypedValuesRoundTripAtTheirLimits) {
  Prefs& p = *prefs_;
  for (int32_t v : {0, -1, INT_MIN, INT_MAX}) {
    p.SetInt("i", v);
    EXPECT_EQ(p.FindInt("i"), v);
  }
  // 0.0f == -0.0f holds, so the sign needs a check of its own. 1e-45f rounds to the smallest
  // subnormal float, about 1.4e-45, which a store that flushes subnormals would lose.
  for (float v : {0.0f, -0.0f, 1e-45f, -FLT_MAX, FLT_MAX, 0.1f}) {
    p.SetFloat("f", v);
    ASSERT_TRUE(p.FindFloat("f"));
    EXPECT_EQ(std::signbit(*p.FindFloat("f")), std::signbit(v));
    EXPECT_EQ(*p.FindFloat("f"), v);
  }
  // The third string is built with its length, 3, to keep the zero byte in its middle; handled as
  // a C string it would come back as "a".
  for (const std::string& v :
       {std::string(), std::string("العربية"), std::string("a\0b", 3), std::string(10000, 'x')}) {
    p.SetString("s", v);
    EXPECT_EQ(p.FindString("s"), v);
  }
}

TEST_P(PrefsContract, ATransactionKeepsAllItsWrites) {
  EXPECT_TRUE(prefs_->Transaction([&] {
    prefs_->SetInt("a", 1);
    // SQLite rejects a BEGIN inside an open transaction, so the inner call cannot simply issue a
    // second one, yet it must return true.
    EXPECT_TRUE(prefs_->Transaction([&] { prefs_->SetString("b", "two"); }));  // part of the outer one
  }));
  EXPECT_EQ(prefs_->FindInt("a"), 1);
  EXPECT_EQ(prefs_->FindString("b"), "two");
}

TEST_P(PrefsContract, AnotherTypeOrAMissingKeyReadsAbsent) {
  Prefs& p = *prefs_;
  p.SetInt("i", 7);
  p.SetFloat("f", 1.5f);
  p.SetString("s", "7");
  // A read does not convert: the integer 7 is not offered as 7.0f or "7", and the string "7" is
  // not parsed into an int.
  EXPECT_EQ(p.FindFloat("i"), std::nullopt);
  EXPECT_EQ(p.FindString("i"), std::nullopt);
  EXPECT_EQ(p.FindInt("f"), std::nullopt);
  EXPECT_EQ(p.FindInt("s"), std::nullopt);
  EXPECT_EQ(p.FindInt("missing"), std::nullopt);
  EXPECT_EQ(p.GetInt("f", 42), 42);
  EXPECT_FALSE(p.HasKey("missing"));
  EXPECT_TRUE(p.HasKey("f"));
  // A rewrite with another type replaces the entry and its type.
  p.SetFloat("i", 2.5f);
  EXPECT_EQ(p.FindInt("i"), std::nullopt);
  EXPECT_EQ(p.FindFloat("i"), 2.5f);
}

TEST_P(PrefsContract, DeleteKeyDeleteAllAndListing) {
  Prefs& p = *prefs_;
  // Written as b, a, c, so the indexes below hold only if All() sorts by key; insertion order
  // would put b first.
  p.SetInt("b", 2);
  p.SetString("a", "x");
  p.SetFloat("c", 3.0f);
  auto all = p.All();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].first, "a");
  EXPECT_EQ(std::get<std::string>(all[0].second), "x");
  EXPECT_EQ(std::get<int32_t>(all[1].second), 2);
  EXPECT_EQ(std::get<float>(all[2].second), 3.0f);
  p.DeleteKey("b");
  EXPECT_FALSE(p.HasKey("b"));
  EXPECT_EQ(p.All().size(), 2u);
  p.DeleteAll();
  EXPECT_TRUE(p.All().empty());
  EXPECT_FALSE(p.HasKey("a"));
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqlitePrefs, ValuesOutliveTheConnection) {
  TempDir dir;
  {
    auto p = OpenOrFail(dir.path());
    p->SetInt("Mode", 1);
    p->SetString("name", "drift");
    p->SetFloat("x", 0.25f);
  }
  auto p = OpenOrFail(dir.path());
  EXPECT_EQ(p->FindInt("Mode"), 1);
  EXPECT_EQ(p->FindString("name"), "drift");
  EXPECT_EQ(p->FindFloat("x"), 0.25f);
}

TEST(SqlitePrefs, UnusableFolderOrDamagedFileIsAClearErrorAndTouchesNothing) {
  TempDir dir;
  std::string healthy;  // a real store cut in half
  {
    TempDir src;
    {
      // The store closes at the end of this block, before its file is read, so that pages still in
      // a write-ahead log reach the main file first. 400 values of 200 bytes make 80,000 bytes, so
      // even the half kept spans many pages.
      auto p = OpenOrFail(src.path());
      for (int i = 0; i < 400; ++i) p->SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    healthy = ReadFile(src.file(SqlitePrefs::kFileName));
    ASSERT_GT(healthy.size(), 8192u);
  }
  std::string garbage(4096, '\0');
  // The bytes repeat every 256 and start 13, 252, so the file does not begin with SQLite's header
  // text.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) & 0xFF);

  struct Case {
    const char* name;
    std::string dir;
    std::string storeBytes;  // written to <dir>/prefs.db when not empty
    const char* expect;      // in the message
  };
  std::string damagedDir = dir.file("damaged"), cutDir = dir.file("cut"), fileDir = dir.file("plainfile");
  std::filesystem::create_directory(damagedDir);
  std::filesystem::create_directory(cutDir);
  WriteFile(fileDir, "not a folder");
  // The explicit 16 keeps the zero byte that ends SQLite's header text; without it the string
  // would stop after 15 bytes.
  std::string sqliteHeaderThenGarbage = std::string("SQLite format 3\0", 16) + garbage;
  std::filesystem::create_directory(dir.file("header"));
  const Case cases[] = {
      {"missing folder", dir.file("nope"), "", "does not exist"},
      {"no folder given", "", "", "no data folder"},
      {"a file, not a folder", fileDir, "", "not a folder"},
      {"garbage bytes", damagedDir, garbage, "damaged"},
      {"store header then garbage", dir.file("header"), sqliteHeaderThenGarbage, "damaged"},
      {"truncated store", cutDir, healthy.substr(0, healthy.size() / 2), "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.dir + "/" + SqlitePrefs::kFileName;
    if (!c.storeBytes.empty()) WriteFile(path, c.storeBytes);
    std::string error;
    auto p = SqlitePrefs::Open(c.dir, error);
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    if (!c.storeBytes.empty()) {
      EXPECT_EQ(ReadFile(path), c.storeBytes);
      EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    }
  }
}

// Opens `dir` in a child process without the rights to write what root owns, and returns
// the error it got ("opened" when it opened).
std::string OpenWithoutWriteRights(const std::string& dir) {
  // Root ignores permission bits, so the open has to run as another user. "child failed" matches
  // neither text the callers search for, so a child that dies fails the test instead of passing
  // it.
  return testing::RunAsNobody([&] {
           std::string error;
           auto p = SqlitePrefs::Open(dir, error);
           return p ? std::string("opened") : error;
         })
      .value_or("child failed");
}

TEST(SqlitePrefs, UnwritableFolderOrStoreIsAClearErrorAndTouchesNothing) {
  // /proc/self takes no new files, whoever asks.
  std::string error;
  EXPECT_EQ(SqlitePrefs::Open("/proc/self", error), nullptr);
  EXPECT_FALSE(error.empty());

  TempDir dir;
  { OpenOrFail(dir.path())->SetInt("cash", 5); }
  std::string bytes = ReadFile(dir.file(SqlitePrefs::kFileName));
  chmod(dir.path().c_str(), 0555);
  EXPECT_NE(OpenWithoutWriteRights(dir.path()).find("not writable"), std::string::npos);

  // A writable folder around a store file that cannot be written.
  chmod(dir.path().c_str(), 0777);
  chmod(dir.file(SqlitePrefs::kFileName).c_str(), 0444);
  std::string msg = OpenWithoutWriteRights(dir.path());
  EXPECT_NE(msg.find("read-only"), std::string::npos) << msg;
  EXPECT_EQ(ReadFile(dir.file(SqlitePrefs::kFileName)), bytes);
  chmod(dir.path().c_str(), 0700);
}

TEST(SqlitePrefs, FailedWriteIsReportedAndKeepsTheOldValue) {
  TempDir dir;
  std::vector<std::string> reports;
  auto p = OpenOrFail(dir.path(), [&](const std::string& e) { reports.push_back(e); });
  p->SetInt("cash", 10);
  // Another writer holding the store's write lock past the busy wait makes our write fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(p->path().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock without changing a row, so the 10 read at the end is the
  // value of the first write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  p->SetInt("cash", 99);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("could not write"), std::string::npos) << reports[0];
  EXPECT_EQ(p->FindInt("cash"), 10);
}

// A store another program holds is waited for, saying so once, and opens when it is let
// go; a bound that runs out, or no waiting asked for, says who holds it, never "read-only".
TEST(SqlitePrefs, AStoreAnotherProgramHoldsIsWaitedForWithinTheBound) {
  struct Case {
    const char* name;
    StoreAccess access;
    // A writer alone does not stop readers of a write-ahead-log store, so the kRead row needs a
    // lock that shuts them out too.
    bool blockReaders;
    std::chrono::milliseconds releaseAfter;  // 0: held throughout
    std::chrono::milliseconds limit;
    bool opens;
    int notices;
  };
  using std::chrono::milliseconds;
  // The 60 s bound leaves a slow machine ample room after the release at 2.5 s. In the third row
  // the lock stays, so the 2.5 s bound itself ends the wait; a bound of 0 must fail without a
  // notice.
  const Case cases[] = {
      {"write lock, let go after 2.5 s", StoreAccess::kReadWrite, false, milliseconds(2500), milliseconds(60000), true,
       1},
      {"read lock, let go after 2.5 s", StoreAccess::kRead, true, milliseconds(2500), milliseconds(60000), true, 1},
      {"held past the bound", StoreAccess::kReadWrite, false, milliseconds(0), milliseconds(2500), false, 1},
      {"no waiting asked for", StoreAccess::kReadWrite, false, milliseconds(0), milliseconds(0), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    { OpenOrFail(dir.path())->SetInt("cash", 7); }
    testing::LockHolder other(dir.file(SqlitePrefs::kFileName), c.blockReaders);
    ASSERT_TRUE(other.held());
    if (c.releaseAfter.count() > 0) other.ReleaseAfter(c.releaseAfter);
    int notices = 0;
    std::string error;
    StoreFault fault = StoreFault::kNone;
    auto p = SqlitePrefs::Open(dir.path(), error, {}, c.access, &fault, BusyWait{c.limit, [&] { ++notices; }});
    EXPECT_EQ(notices, c.notices);
    if (c.opens) {
      ASSERT_TRUE(p) << error;
      // An open that ignored the lock would pass the other checks; this one shows that it waited
      // for the release.
      EXPECT_TRUE(other.released());
      EXPECT_EQ(p->FindInt("cash"), 7);
      continue;
    }
    EXPECT_FALSE(p);
    EXPECT_EQ(fault, StoreFault::kBusy);
    EXPECT_NE(error.find("is held by another program"), std::string::npos) << error;
    EXPECT_EQ(error.find("read-only"), std::string::npos) << error;
    other.Release();
    EXPECT_EQ(OpenOrFail(dir.path())->FindInt("cash"), 7);
  }
}

TEST(SqlitePrefs, RowsOfAnotherShapeReadAbsent) {
  TempDir dir;
  auto p = OpenOrFail(dir.path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p->path().c_str(), &db), SQLITE_OK);
  // 4294967296 is 2^32, which cut to 32 bits would read as 0, and 1e300 is past FLT_MAX (about
  // 3.4e38); both must read absent rather than narrowed. p was opened before this insert, so its
  // reads must reach rows another connection committed.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('big', 'int', 4294967296), ('textint', 'int', 'abc'), "
                         "('odd', 'blob', 1), ('hugefloat', 'float', 1e300), ('nulltext', 'text', NULL)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(p->FindInt("big"), std::nullopt);
  EXPECT_EQ(p->FindInt("textint"), std::nullopt);
  EXPECT_EQ(p->FindInt("odd"), std::nullopt);
  EXPECT_EQ(p->FindFloat("hugefloat"), std::nullopt);
  EXPECT_EQ(p->FindString("nulltext"), std::nullopt);
  // Listing must pass over the same five rows, so that All() and the Find calls agree.
  EXPECT_TRUE(p->All().empty());
}

// A store another program holds locked: the transaction reports failure and leaves
// nothing of its writes.
TEST(SqlitePrefsTransaction, ALockedStoreKeepsNoneOfTheWrites) {
  TempDir dir;
  std::vector<std::string> errors;
  auto p = OpenOrFail(dir.path(), [&](const std::string& e) { errors.push_back(e); });
  ASSERT_TRUE(p);
  p->SetInt("cash", 100);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() + "/" + SqlitePrefs::kFileName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  bool ok = p->Transaction([&] {
    p->SetInt("owned", 1);
    p->SetInt("cash", 0);
  });
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(errors.empty());
  EXPECT_FALSE(p->HasKey("owned"));
  EXPECT_EQ(p->FindInt("cash"), 100);
  // The same p succeeds once the lock is gone, which shows that the failed transaction left none
  // open behind it.
  EXPECT_TRUE(p->Transaction([&] { p->SetInt("owned", 1); }));
  EXPECT_EQ(p->FindInt("owned"), 1);
}

}  // namespace
}  // namespace tolvan
