#pragma once
// Every entry of a store as a reader should see it: the profile's enciphered entries
// under their plain names, plain entries as they are. Used by `dump` and `tolvan prefs`.
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/prefs.h"

namespace tolvan {

struct ListedPref {
  std::string key;                 // the plain name, or the stored key when it does not decipher
  std::optional<PrefValue> value;  // absent: an enciphered entry whose value does not decode
  bool encrypted = false;
};

// A value in the encrypting layer's shape (text ending in a type marker). One whose key
// does not decipher was most likely written with another key file, or is damaged.
bool LooksEnciphered(const PrefValue& v);

// `secure` may be null (no encrypting layer): every entry is then listed as plain.
std::vector<ListedPref> ListPrefs(const Prefs& store, const SecurePrefs* secure);

}  // namespace tolvan
