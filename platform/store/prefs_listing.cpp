/*
 * Lists a store by trying to decipher each stored key; when that fails, the shape of the value
 * decides between a locked entry and a plain one.
 */
#include "platform/store/prefs_listing.h"

namespace tolvan {

bool LooksEnciphered(const PrefValue& v) {
  const auto* s = std::get_if<std::string>(&v);
  if (!s || s->size() < 2 || (*s)[s->size() - 2] != '!') return false;
  char m = s->back();
  return m == 'I' || m == 'F' || m == 'S';
}

std::vector<ListedPref> ListPrefs(const Prefs& store, const SecurePrefs* secure) {
  std::vector<ListedPref> out;
  for (auto& [storedKey, value] : store.All()) {
    ListedPref e;
    if (secure) {
      if (auto name = secure->DecodeKey(storedKey)) {
        e.key = std::move(*name);
        e.encrypted = true;
        // The value is authenticated with its plain name, so the deciphered key goes along.
        if (const auto* s = std::get_if<std::string>(&value)) e.value = secure->DecodeValue(e.key, *s);
        out.push_back(std::move(e));
        continue;
      }
      // Listed under its stored key without a value, so ciphertext is not shown as plain text.
      if (LooksEnciphered(value)) {
        e.key = storedKey;
        e.encrypted = true;
        out.push_back(std::move(e));
        continue;
      }
    }
    e.key = storedKey;
    e.value = value;
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace tolvan
