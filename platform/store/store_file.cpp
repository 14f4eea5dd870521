/*
 * Looks after the store's file on disk outside normal use: judging an existing file by its header,
 * narrowing its permissions, building a new one and clearing up after builds that were cut short.
 * A new store is completed under a temporary name holding the process id, then linked to its real
 * name, so other programs see either no store or a whole one. RemoveStrayTempFiles reads that name
 * pattern back to tell dead builds from running ones.
 */
#include "platform/store/store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvan {
namespace {

constexpr size_t kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

}  // namespace

// Call this before the process opens the file through SQLite: closing any descriptor of a file
// drops the process's POSIX locks on it, SQLite's included.
StoreFault CheckStoreHeader(const std::string& path, std::string& error) {
  // O_NONBLOCK keeps the open from hanging on a FIFO of that name; the S_ISREG test then turns it
  // away.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read store '" + path + "': " + std::strerror(errno);
    return StoreFault::kFolder;
  }
  struct stat st {};
  unsigned char h[kHeaderSize];
  ssize_t n = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = pread(fd, h, sizeof h, 0);
  close(fd);
  if (!S_ISREG(st.st_mode)) {
    error = "store '" + path + "' is not a regular file";
    return StoreFault::kForeign;
  }
  if (n < 0) {
    error = "cannot read store '" + path + "': " + std::strerror(errno);
    return StoreFault::kFolder;
  }
  // An empty file must stop here, since SQLite would accept it as a new database.
  if (static_cast<size_t>(n) < kHeaderSize) {
    error = "store '" + path + "' is damaged: it holds only " + std::to_string(n) + " bytes, not a whole store";
    return StoreFault::kDamaged;
  }
  if (std::memcmp(h, kMagic, sizeof kMagic) != 0) {
    error = "store '" + path + "' is damaged or not a store: it is not an SQLite file";
    return StoreFault::kDamaged;
  }
  // Bytes 18 and 19: the format versions needed to write and to read the file (1 rollback
  // journal, 2 WAL). SQLite opens a file with a higher write version read-only.
  if (h[19] < 1 || h[19] > 2) {
    error = "store '" + path + "' is damaged: its header names an unknown file format";
    return StoreFault::kDamaged;
  }
  // Tested after the read version: 3 in byte 19 means damaged whatever byte 18 says, while 3 in
  // byte 18 alone means readable but not writable.
  if (h[18] < 1 || h[18] > 2) {
    error = "store '" + path +
            "' cannot be written: its header names a file format this build cannot write (byte 18 is " +
            std::to_string(h[18]) + "); it was left untouched";
    return StoreFault::kReadOnly;
  }
  return StoreFault::kNone;
}

bool DiskFull(const std::string& dir) {
  struct statvfs v {};
  return statvfs(dir.c_str(), &v) == 0 && (v.f_bavail == 0 || v.f_favail == 0);
}

// Only takes bits away: 0644 becomes 0600 and 0444 becomes 0400. Symbolic links and files of
// another user are left alone.
void TightenStoreModes(const std::string& path) {
  auto tighten = [](const std::string& p) {
    struct stat st {};
    if (lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) && st.st_uid == geteuid())
      chmod(p.c_str(), st.st_mode & 0600);
  };
  tighten(path);
  for (const char* side : kSideFiles) tighten(path + side);
}

bool CreateStoreFile(const std::string& dir, const std::string& path, std::string& error, StoreFault& fault) {
  std::string tmp = path + ".new." + std::to_string(getpid());
  // An earlier process with the same id may have left these, and the O_EXCL open below would fail
  // on a leftover main file.
  for (const char* side : kSideFiles) unlink((tmp + side).c_str());
  unlink(tmp.c_str());
  // Made 0600 before SQLite opens it: SQLite gives its side files the main file's mode.
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    fault = errno == ENOSPC ? StoreFault::kDiskFull : StoreFault::kFolder;
    error = "cannot create store in '" + dir + "': " + std::strerror(errno);
    return false;
  }
  fchmod(fd, 0600);
  close(fd);

  sqlite3* db = nullptr;
  char* msg = nullptr;
  int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db,
                      "PRAGMA journal_mode=WAL;"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID",
                      nullptr, nullptr, &msg);
  std::string why = msg ? msg : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_free(msg);
  // Closing the last connection folds the WAL back into the file and removes it.
  if (sqlite3_close(db) != SQLITE_OK) rc = SQLITE_ERROR;
  if (rc == SQLITE_OK) {
    // The content must reach the disk before the real name exists; otherwise a power cut could
    // leave that name on an incomplete file.
    fd = open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) rc = SQLITE_IOERR;
    if (fd >= 0) close(fd);
  }
  // link fails with EEXIST where rename would overwrite. That case counts as success: a store is
  // already in place, so this one is dropped.
  if (rc == SQLITE_OK && link(tmp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    why = std::strerror(errno);
    rc = SQLITE_CANTOPEN;
  }
  for (const char* side : kSideFiles) unlink((tmp + side).c_str());
  unlink(tmp.c_str());
  if (rc != SQLITE_OK) {
    // A full disk can also surface as another code, such as the one set for a failed fsync, so the
    // file system is asked as well.
    fault = (rc == SQLITE_FULL || DiskFull(dir)) ? StoreFault::kDiskFull : StoreFault::kFolder;
    error = fault == StoreFault::kDiskFull ? "cannot create store in '" + dir + "': the disk is full"
                                           : "cannot create store in '" + dir + "': " + why;
    return false;
  }
  fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);  // the new name must outlive a power cut
    close(fd);
  }
  return true;
}

void RemoveStrayTempFiles(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::string prefix = name + ".new.";
  while (dirent* e = readdir(d)) {
    std::string f = e->d_name;
    if (f.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = f.substr(prefix.size());
    size_t digits = rest.find_first_not_of("0123456789");
    std::string pidText = rest.substr(0, digits);
    std::string suffix = digits == std::string::npos ? "" : rest.substr(digits);
    // "prefs.db.new.1234-wal" splits into 1234 and -wal. At most nine digits keep the number
    // within pid_t.
    if (pidText.empty() || pidText.size() > 9) continue;
    if (!suffix.empty() && suffix != "-wal" && suffix != "-shm" && suffix != "-journal") continue;
    // Signal 0 only probes. EPERM means the process lives under another user, so only ESRCH proves
    // it gone. Files with our own id are removed too, so this must not run while this process is
    // creating one.
    pid_t pid = static_cast<pid_t>(std::stol(pidText));
    // Another live process may be making its file right now.
    if (pid != getpid() && !(kill(pid, 0) != 0 && errno == ESRCH)) continue;
    unlinkat(dirfd(d), f.c_str(), 0);
  }
  closedir(d);
}

}  // namespace tolvan
