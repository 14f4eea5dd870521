#pragma once
// The profile store of one data folder: the SQLite store and the encrypting layer over
// it, keyed by that folder's key file. What the app plugs into World::SetPrefs.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/encrypted_prefs.h"
#include "platform/store/sqlite_prefs.h"

namespace tolvan {

class Store {
 public:
  // Opens (or creates) <dir>/prefs.db and <dir>/profile.key; the folder must exist.
  // A key file is made only for a store that holds no enciphered entries, and a key file
  // that opens none of them is refused: either would hide the profile. nullptr with
  // `error` (and `fault`) set when either file cannot be used; neither is then changed.
  // A store another program holds is waited for as `busy` says.
  static std::shared_ptr<Store> Open(const std::string& dir, std::string& error, StoreErrorSink sink = {},
                                     StoreAccess access = StoreAccess::kReadWrite, StoreFault* fault = nullptr,
                                     const BusyWait& busy = {});

  // Open; when the store fails with one of `recover`, its file is moved aside (see
  // MoveStoreAside) and a new store is opened. `movedTo` (and the new store's status)
  // then names where the old file went.
  static std::shared_ptr<Store> OpenRecovering(const std::string& dir, std::initializer_list<StoreFault> recover,
                                               std::string& error, std::string& movedTo, StoreErrorSink sink = {},
                                               StoreFault* fault = nullptr, const BusyWait& busy = {});

  const std::shared_ptr<SqlitePrefs>& prefs() const { return prefs_; }
  const std::shared_ptr<EncryptedPrefs>& secure() const { return secure_; }
  // What the player should know but that did not stop the store (a key file made private).
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  std::shared_ptr<SqlitePrefs> prefs_;
  std::shared_ptr<EncryptedPrefs> secure_;
  std::vector<std::string> warnings_;
};

// Renames <dir>/prefs.db and its side files (-wal, -shm) to "prefs.db.<label>-<UTC time>"
// beside them, never over an existing file, so the bytes are kept and a new profile can
// start. True with `movedTo` set to the new path of prefs.db.
bool MoveStoreAside(const std::string& dir, const std::string& label, std::string& movedTo, std::string& error);

}  // namespace tolvan
