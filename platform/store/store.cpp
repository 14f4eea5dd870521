/*
 * Opens a profile folder as one unit: the SQLite store first, then the key file, then the
 * encrypting layer built over both. Open counts the enciphered entries before it looks at the key,
 * because that count decides whether a missing key may be replaced and whether a loaded one must
 * prove itself. OpenRecovering wraps Open and, for the faults its caller lists, has MoveStoreAside
 * rename the old files before it opens once more.
 */
#include "platform/store/store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/store/prefs_listing.h"
#include "platform/store/store_file.h"

namespace tolvan {
namespace {

std::string KeyPath(const std::string& dir) { return dir + "/" + kKeyFileName; }

}  // namespace

std::shared_ptr<Store> Store::Open(const std::string& dir, std::string& error, StoreErrorSink sink, StoreAccess access,
                                   StoreFault* faultOut, const BusyWait& busy) {
  StoreFault ignored;
  StoreFault& fault = faultOut ? *faultOut : ignored;
  // The store first: it checks the folder, and a damaged store must stop us before a
  // key file is made beside it.
  auto prefs = SqlitePrefs::Open(dir, error, sink, access, &fault, busy);
  if (!prefs) return nullptr;
  // Leftovers of a run killed while making its key file or its store.
  if (access == StoreAccess::kReadWrite) {
    RemoveStrayTempFiles(dir, kKeyFileName);
    RemoveStrayTempFiles(dir, SqlitePrefs::kFileName);
  }
  // Preset for the key steps: a key file that cannot be loaded or made returns with this value,
  // while a lost or wrong key overwrites it and success resets it.
  fault = StoreFault::kKeyFile;
  auto store = std::make_shared<Store>();
  size_t enciphered = 0;
  for (auto& [k, v] : prefs->All())
    if (LooksEnciphered(v)) ++enciphered;
  const std::string storePath = prefs->path();
  KeyMaterial key;
  std::string warning;
  switch (LoadKey(dir, key, error, &warning)) {
    case KeyFileState::kError:
      return nullptr;
    case KeyFileState::kMissing:
      if (enciphered > 0) {
        fault = StoreFault::kKeyLost;
        error = "key file '" + KeyPath(dir) + "' is missing, and store '" + storePath + "' holds " +
                std::to_string(enciphered) +
                " enciphered entries only that key can read. Put the key file back, or run `tolvan prefs "
                "recover` to keep the store aside and start a new profile. Neither file was changed.";
        return nullptr;
      }
      // Reading changes nothing: with nothing enciphered there is nothing a key could open.
      if (access == StoreAccess::kRead) break;
      if (!CreateAndLoadKey(dir, key, error)) return nullptr;
      break;
    case KeyFileState::kLoaded:
      break;
  }
  if (!warning.empty()) store->warnings_.push_back(warning);
  store->prefs_ = std::move(prefs);
  store->secure_ = std::make_shared<EncryptedPrefs>(store->prefs_, key, std::move(sink));
  // One entry that opens is enough: with 40 enciphered entries of which 39 are spoiled, the key is
  // still accepted. Without enciphered entries the test is skipped, since nothing could prove the
  // key.
  if (enciphered > 0) {
    bool anyOpens = false;
    for (auto& [k, v] : store->prefs_->All())
      if (LooksEnciphered(v) && store->secure_->DecodeKey(k)) {
        anyOpens = true;
        break;
      }
    if (!anyOpens) {
      fault = StoreFault::kKeyWrong;
      error = "key file '" + KeyPath(dir) + "' does not belong to store '" + storePath + "': none of its " +
              std::to_string(enciphered) +
              " enciphered entries open with it. Put the store's own key file back, or run `tolvan prefs "
              "recover` to keep the store aside and start a new profile. Neither file was changed.";
      return nullptr;
    }
  }
  // Errors name the profile's entries by their plain names, not their stored form.
  std::weak_ptr<EncryptedPrefs> secure = store->secure_;
  // Captured weakly, because the encrypting layer is built over prefs_ and a strong capture could
  // keep the two alive through each other. Once the layer is gone, or if a key does not decode,
  // the stored form is shown.
  store->prefs_->SetKeyNamer([secure](const std::string& stored) {
    auto s = secure.lock();
    auto name = s ? s->DecodeKey(stored) : std::nullopt;
    return name ? *name : stored;
  });
  fault = StoreFault::kNone;
  return store;
}

std::shared_ptr<Store> Store::OpenRecovering(const std::string& dir, std::initializer_list<StoreFault> recover,
                                             std::string& error, std::string& movedTo, StoreErrorSink sink,
                                             StoreFault* faultOut, const BusyWait& busy) {
  StoreFault ignored;
  StoreFault& fault = faultOut ? *faultOut : ignored;
  movedTo.clear();
  auto store = Open(dir, error, sink, StoreAccess::kReadWrite, &fault, busy);
  if (store || std::find(recover.begin(), recover.end(), fault) == recover.end()) return store;
  // Kept because MoveStoreAside writes its own reason into `error`; the message then gives both.
  std::string why = error;
  const char* label = fault == StoreFault::kDamaged ? "damaged" : "unreadable";
  if (!MoveStoreAside(dir, label, movedTo, error)) {
    error = why + "; and it could not be moved aside: " + error;
    return nullptr;
  }
  // Only the store's files have moved. After kKeyWrong the new, empty store takes the key file
  // already there; after kKeyLost Open makes a new one. If this try fails too, `movedTo` still
  // tells where the old file is.
  store = Open(dir, error, sink, StoreAccess::kReadWrite, &fault, busy);
  if (store) store->prefs()->status().movedAside = movedTo;
  return store;
}

bool MoveStoreAside(const std::string& dir, const std::string& label, std::string& movedTo, std::string& error) {
  std::string path = dir + "/" + SqlitePrefs::kFileName;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + "." + label + "-" + stamp;
  // One free name for the file and all its side files; a second move in the same second
  // gets a counter.
  std::string target;
  // Tries the plain name, then -1 up to -99. All four names must be free, since SQLite finds side
  // files by the main file's name plus suffix.
  for (int n = 0; n < 100 && target.empty(); ++n) {
    std::string t = n == 0 ? base : base + "-" + std::to_string(n);
    struct stat st {};
    bool taken = false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      if (lstat((t + suffix).c_str(), &st) == 0) taken = true;
    if (!taken) target = t;
  }
  if (target.empty()) {
    error = "no free name beside '" + path + "'";
    return false;
  }
  // Side files first: a WAL left beside a new store would be replayed into it.
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
    std::string from = path + suffix, to = target + suffix;
    struct stat st {};
    if (lstat(from.c_str(), &st) != 0) continue;
    // A name found free above may have been taken since; RENAME_NOREPLACE then makes the rename
    // fail instead of overwriting that file.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
      error = "cannot move '" + from + "' to '" + to + "': " + std::strerror(errno);
      return false;
    }
  }
  // Syncing the folder makes the renames themselves durable. A failure here is not reported, as
  // the files already have their new names.
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  movedTo = target;
  return true;
}

}  // namespace tolvan
