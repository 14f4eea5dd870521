// Files in the data folder that are not a sound store of ours, a full disk, lost write
// access, and what the store does about each: refuse and touch nothing, or (for the
// game) keep a damaged store aside and start a new one.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/store/store.h"
#include "platform/store/store_file.h"
#include "tests/store/temp_dir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::string StorePath(const TempDir& d) { return d.file(SqlitePrefs::kFileName); }

// A healthy store holding a profile, closed.
void MakeProfile(const TempDir& d, int cash = 1234) {
  // The store closes when s leaves scope, so callers get finished files.
  std::string error;
  auto s = Store::Open(d.path(), error);
  ASSERT_TRUE(s) << error;
  s->secure()->SetInt("TR_CKENC", cash);
  s->prefs()->SetInt("Mode", 1);
}

void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

void SetByte(const std::string& path, long at, char value) {
  // Opening with in and out together does not empty the file, as out alone would, so just one byte
  // changes and the length stays.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.put(value);
}

TEST(StoreFaults, FilesThatAreNotASoundStoreOfOursAreRefusedAndLeftAsTheyAre) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    StoreFault writeFault;  // opening to play or to set
    StoreFault readFault;   // opening to dump (kNone: reads work)
    const char* expect;
  };
  const Case cases[] = {
      {"empty file", [](const TempDir& d) { WriteFile(StorePath(d), ""); }, StoreFault::kDamaged, StoreFault::kDamaged,
       "holds only 0 bytes"},
      {"one byte", [](const TempDir& d) { WriteFile(StorePath(d), "S"); }, StoreFault::kDamaged, StoreFault::kDamaged,
       "holds only 1 bytes"},
      {"another program's database",
       [](const TempDir& d) { Sql(StorePath(d), "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('x')"); },
       StoreFault::kForeign, StoreFault::kForeign, "not a profile store (it holds table 'notes')"},
      {"a prefs table of another shape", [](const TempDir& d) { Sql(StorePath(d), "CREATE TABLE prefs(a, b)"); },
       StoreFault::kForeign, StoreFault::kForeign, "columns (a, b)"},
      {"write version raised (byte 18)",
       [](const TempDir& d) {
         // Byte 18 of the SQLite header is the format version needed for writing, and byte 19 the
         // one for reading. A value above 2 in byte 18 alone makes SQLite treat the file as
         // read-only, hence a read fault of kNone.
         MakeProfile(d);
         SetByte(StorePath(d), 18, 3);
       },
       StoreFault::kReadOnly, StoreFault::kNone, "cannot be written"},
      {"heavily damaged",
       [](const TempDir& d) {
         MakeProfile(d);
         // Leaving write-ahead mode puts the changes straight into the main file, which is edited
         // as bytes further down. Dropping the 3000 padding rows frees their pages, so the inserts
         // that follow can reuse them.
         Sql(StorePath(d),
             "PRAGMA journal_mode=DELETE; CREATE TABLE pad(x);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
             "INSERT INTO pad SELECT randomblob(50) FROM n; DROP TABLE pad;");
         Sql(StorePath(d),
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
             "INSERT INTO prefs SELECT 'k' || i, 'text', hex(randomblob(60)) FROM n");
         std::string bytes = ReadFile(StorePath(d));
         // Starts at 4196, so the first 4096 bytes with the header stay intact and the file still
         // looks like SQLite. A step of 997 puts four or five hits in each 4096 bytes (4196, 5193,
         // 6190, 7187, 8184), and the bound keeps the last one inside, so the length does not
         // change.
         for (size_t at = 4096 + 100; at + 8 < bytes.size(); at += 997)
           bytes.replace(at, 8, "\xff\x13\x00\x77\xff\x01\x02\x03", 8);
         WriteFile(StorePath(d), bytes);
       },
       StoreFault::kDamaged, StoreFault::kDamaged, "is damaged: "},
      {"a folder", [](const TempDir& d) { fs::create_directory(StorePath(d)); }, StoreFault::kForeign,
       StoreFault::kForeign, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    c.make(d);
    bool isFile = fs::is_regular_file(StorePath(d));
    // Some cases come with a key file and some without; the opens must neither add one nor take
    // one away, which the last check of the loop compares.
    bool hadKey = fs::exists(d.file(kKeyFileName));
    std::string before = isFile ? ReadFile(StorePath(d)) : "";
    for (StoreAccess access : {StoreAccess::kReadWrite, StoreAccess::kRead}) {
      StoreFault want = access == StoreAccess::kRead ? c.readFault : c.writeFault;
      std::string error;
      StoreFault fault = StoreFault::kNone;
      auto s = Store::Open(d.path(), error, {}, access, &fault);
      EXPECT_EQ(fault, want) << error;
      EXPECT_EQ(s != nullptr, want == StoreFault::kNone) << error;
      if (want == StoreFault::kNone) {
        EXPECT_EQ(s->secure()->FindInt("TR_CKENC"), 1234);
        continue;
      }
      EXPECT_NE(error.find(c.expect), std::string::npos) << error;
      // SQLite's integrity check heads its findings with lines like "*** in database main ***";
      // these must not leak into the message.
      EXPECT_EQ(error.find("***"), std::string::npos) << error;
    }
    if (isFile) {
      EXPECT_EQ(ReadFile(StorePath(d)), before);
    }
    std::string wal = StorePath(d) + "-wal";  // a reader may leave an empty one
    EXPECT_EQ(fs::exists(wal) ? fs::file_size(wal) : 0u, 0u);
    EXPECT_EQ(fs::exists(d.file(kKeyFileName)), hadKey);
  }
}

TEST(StoreFaults, ADamagedStoreIsKeptAsideWithItsSideFilesAndANewOneStarts) {
  TempDir d;
  std::string garbage(5000, '\x5a');
  WriteFile(StorePath(d), garbage);
  WriteFile(StorePath(d) + "-wal", "wal");
  std::string error, movedTo;
  StoreFault fault;
  // The set names the faults for which a store may be moved aside. fault starts without a value,
  // so the call has to set it even when the open ends well.
  auto s = Store::OpenRecovering(d.path(), {StoreFault::kDamaged}, error, movedTo, {}, &fault);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(fault, StoreFault::kNone);
  EXPECT_EQ(movedTo.rfind(StorePath(d) + ".damaged-", 0), 0u) << movedTo;
  EXPECT_EQ(s->prefs()->status().movedAside, movedTo);
  EXPECT_EQ(ReadFile(movedTo), garbage);
  EXPECT_EQ(ReadFile(movedTo + "-wal"), "wal");
  EXPECT_EQ(s->secure()->FindInt("TR_CKENC"), std::nullopt);
  s->secure()->SetInt("TR_CKENC", 5);
  s.reset();

  // A second damaged store in the same second gets a name of its own.
  WriteFile(StorePath(d), garbage + "2");
  std::string second;
  s = Store::OpenRecovering(d.path(), {StoreFault::kDamaged}, error, second);
  ASSERT_TRUE(s) << error;
  EXPECT_NE(second, movedTo);
  EXPECT_EQ(ReadFile(second), garbage + "2");
  EXPECT_EQ(ReadFile(movedTo), garbage);

  // A store another program holds locked is not damaged: it stays where it is.
  TempDir locked;
  MakeProfile(locked);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath(locked).c_str(), &other), SQLITE_OK);
  // In write-ahead mode BEGIN EXCLUSIVE alone still lets readers in; with the exclusive locking
  // mode set first, they are shut out too.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_FALSE(Store::OpenRecovering(locked.path(), {StoreFault::kDamaged}, error, movedTo, {}, &fault));
  sqlite3_close(other);
  EXPECT_NE(fault, StoreFault::kDamaged) << error;
  // movedTo still held the path from the first recovery, so this also shows that the call clears
  // it.
  EXPECT_TRUE(movedTo.empty());
  EXPECT_EQ(error.find("damaged"), std::string::npos) << error;
  ASSERT_TRUE(Store::Open(locked.path(), error)) << error;

  // What is not ours is never moved.
  TempDir foreign;
  Sql(StorePath(foreign), "CREATE TABLE notes(body TEXT)");
  EXPECT_FALSE(Store::OpenRecovering(foreign.path(), {StoreFault::kDamaged}, error, movedTo, {}, &fault));
  EXPECT_EQ(fault, StoreFault::kForeign);
  EXPECT_TRUE(movedTo.empty());
}

TEST(StoreFaults, StoreFilesArePrivateAndLeftoversOfKilledRunsAreRemoved) {
  TempDir d;
  // With no umask in the way, the 0600 below can only come from the store itself; a file created
  // with 0666 would keep that mode.
  mode_t old = umask(0);
  // The number at the end is a process id. 999999999 is above the highest one Linux can give out,
  // 4194304, so no running process can own these files.
  WriteFile(d.file("profile.key.new.999999999"), "half a key");
  WriteFile(d.file("prefs.db.new.999999999"), "half a store");
  WriteFile(d.file("prefs.db.new.999999999-wal"), "");
  // The parent's id is alive during the test but is not this process's own, so its file must
  // survive.
  std::string mine = d.file("profile.key.new." + std::to_string(getppid()));  // a live process
  WriteFile(mine, "");
  MakeProfile(d);
  umask(old);
  for (const char* f : {"prefs.db", "profile.key"}) {
    struct stat st {};
    ASSERT_EQ(stat(d.file(f).c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
  EXPECT_FALSE(fs::exists(d.file("profile.key.new.999999999")));
  EXPECT_FALSE(fs::exists(d.file("prefs.db.new.999999999")));
  EXPECT_FALSE(fs::exists(d.file("prefs.db.new.999999999-wal")));
  EXPECT_TRUE(fs::exists(mine));

  // A store made readable by others is made private again when it opens.
  chmod(StorePath(d).c_str(), 0644);
  std::string error;
  ASSERT_TRUE(Store::Open(d.path(), error)) << error;
  struct stat st {};
  stat(StorePath(d).c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(StoreFaults, AFailedWriteIsCountedAndNamesThePlainKey) {
  TempDir d;
  std::vector<std::string> reports;
  std::string error;
  auto s = Store::Open(d.path(), error, [&](const std::string& e) { reports.push_back(e); });
  ASSERT_TRUE(s) << error;
  s->secure()->SetInt("TR_CKENC", 10);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath(d).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s->secure()->SetInt("TR_CKENC", 99);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(reports.size(), 1u);
  // The write goes through secure(), yet the report has to name the key as the caller passed it.
  EXPECT_NE(reports[0].find("could not write 'TR_CKENC'"), std::string::npos) << reports[0];
  EXPECT_EQ(s->prefs()->status().failedWrites, 1);
  EXPECT_FALSE(s->prefs()->status().lastFailure.empty());
  EXPECT_EQ(s->secure()->FindInt("TR_CKENC"), 10);
}

// A real full disk: a tiny tmpfs (needs root to mount; skipped otherwise).
class FullDisk : public ::testing::Test {
 protected:
  // Without root the mount is not even tried. GoogleTest still calls TearDown after a skip, so
  // mounted_ tells it whether there is something to unmount.
  void SetUp() override {
    if (geteuid() != 0 || mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs here";
    mounted_ = true;
  }
  // Runs after the test's own stores are gone and before dir_ is destroyed: a folder with a mount
  // on it cannot be removed.
  void TearDown() override {
    if (mounted_) umount(dir_.path().c_str());
  }
  // Flushing each 1 KiB block brings the error out at once, and the failed stream then ends the
  // loop; on a 256 KiB disk that takes at most 256 blocks.
  void Fill() {
    std::ofstream f(dir_.file("filler"), std::ios::binary);
    std::string block(1024, 'f');
    while (f.write(block.data(), block.size())) f.flush();
  }
  TempDir dir_;
  bool mounted_ = false;
};

TEST_F(FullDisk, ReadsStillWorkAndEverythingElseSaysTheDiskIsFull) {
  MakeProfile(dir_, 4321);
  // The profile has to sit whole in the main file before the disk fills, with no log left for a
  // later open to deal with.
  ASSERT_FALSE(fs::exists(dir_.file("prefs.db-wal")));
  Fill();
  std::string error;
  StoreFault fault;
  EXPECT_FALSE(Store::Open(dir_.path(), error, {}, StoreAccess::kReadWrite, &fault));
  EXPECT_EQ(fault, StoreFault::kDiskFull);
  EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
  EXPECT_EQ(error.find("damaged"), std::string::npos) << error;
  auto s = Store::Open(dir_.path(), error, {}, StoreAccess::kRead, &fault);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->secure()->FindInt("TR_CKENC"), 4321);
  EXPECT_EQ(s->prefs()->FindInt("Mode"), 1);
}

TEST_F(FullDisk, AWriteThatDoesNotLandOnAFullDiskSaysSo) {
  MakeProfile(dir_);
  std::string error;
  auto s = Store::Open(dir_.path(), error);
  ASSERT_TRUE(s) << error;
  // Filled only after the open, so the failure falls on the write and not on Open as in the test
  // above.
  Fill();
  s->prefs()->SetInt("Mode", 0);
  EXPECT_EQ(s->prefs()->status().failedWrites, 1);
  EXPECT_EQ(s->prefs()->status().lastFailure, "the disk is full");
  // 1 is what MakeProfile wrote; the lost 0 must not show, even on the connection that tried to
  // write it.
  EXPECT_EQ(s->prefs()->FindInt("Mode"), 1);
}

}  // namespace
}  // namespace tolvan
