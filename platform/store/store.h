#pragma once
// The profile store of one data folder: the SQLite store and the encrypting layer over
// it, keyed by that folder's key file. What the app plugs into World::SetPrefs.
#include <memory>
#include <string>

#include "platform/store/encrypted_prefs.h"
#include "platform/store/sqlite_prefs.h"

namespace tolvan {

class Store {
 public:
  // Opens (or creates) <dir>/prefs.db and <dir>/profile.key; the folder must exist.
  // nullptr with `error` set when either cannot be used.
  static std::shared_ptr<Store> Open(const std::string& dir, std::string& error, StoreErrorSink sink = {});

  const std::shared_ptr<SqlitePrefs>& prefs() const { return prefs_; }
  const std::shared_ptr<EncryptedPrefs>& secure() const { return secure_; }

 private:
  std::shared_ptr<SqlitePrefs> prefs_;
  std::shared_ptr<EncryptedPrefs> secure_;
};

}  // namespace tolvan
