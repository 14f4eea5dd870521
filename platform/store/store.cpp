#include "platform/store/store.h"

namespace tolvan {

std::shared_ptr<Store> Store::Open(const std::string& dir, std::string& error, StoreErrorSink sink) {
  // The store first: it checks the folder, and a damaged store must stop us before a
  // key file is made beside it.
  auto prefs = SqlitePrefs::Open(dir, error, sink);
  if (!prefs) return nullptr;
  KeyMaterial key;
  if (!LoadOrCreateKey(dir, key, error)) return nullptr;
  auto store = std::make_shared<Store>();
  store->prefs_ = std::move(prefs);
  store->secure_ = std::make_shared<EncryptedPrefs>(store->prefs_, key, std::move(sink));
  return store;
}

}  // namespace tolvan
