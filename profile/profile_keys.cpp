/*
 * Builds stored names from table entries, finds the entries behind a name, parses text into typed
 * values, and lists the store with each entry tied to its key. `Name` and `Matches` must stay
 * mirror images, because the listing recognises per-car names through `Matches` alone.
 */
#include "profile/profile_keys.h"

#include <charconv>
#include <cmath>

#include "platform/store/prefs_listing.h"

namespace tolvan {

std::string StoredKey::Name(std::string_view car) const {
  switch (shape) {
    case kBeforeCar:
      return std::string(text).append(car);
    case kAfterCar:
      return std::string(car).append(text);
    default:
      return std::string(text);
  }
}

bool StoredKey::Matches(std::string_view name) const {
  switch (shape) {
    case kBeforeCar:
      // Strictly longer, so the bare text with no car after it matches nothing.
      return name.size() > text.size() && name.starts_with(text);
    case kAfterCar:
      return name.size() > text.size() && name.ends_with(text);
    default:
      return name == text;
  }
}

std::vector<const StoredKey*> FindStoredKeys(std::string_view name) {
  std::vector<const StoredKey*> out;
  for (const StoredKey* k : kStoredKeys)
    if (k->Matches(name)) out.push_back(k);
  return out;
}

const char* KeyTypeName(KeyType t) {
  switch (t) {
    case KeyType::kInt:
      return "int";
    case KeyType::kFloat:
      return "float";
    default:
      return "text";
  }
}

std::optional<PrefValue> ParseKeyValue(KeyType type, const std::string& text, std::string& error) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (type == KeyType::kText) return PrefValue(text);
  if (type == KeyType::kInt) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(b, e, v);
    // Parsing stops at the first unusable character, so `end == e` is what rejects "12x";
    // 2147483648 fails through `ec`.
    if (ec == std::errc() && end == e) return PrefValue(v);
    error = "'" + text + "' is not an int (-2147483648..2147483647)";
    return std::nullopt;
  }
  float v = 0;
  auto [end, ec] = std::from_chars(b, e, v);
  // `from_chars` accepts "inf" and "nan", so finiteness needs its own test.
  if (ec == std::errc() && end == e && std::isfinite(v)) return PrefValue(v);
  error = "'" + text + "' is not a float";
  return std::nullopt;
}

std::vector<ProfileEntry> ListProfile(const Prefs& store, const SecurePrefs* secure) {
  std::vector<ProfileEntry> out;
  for (auto& e : ListPrefs(store, secure)) {
    ProfileEntry p{std::move(e.key), std::move(e.value), e.encrypted};
    for (const StoredKey* k : FindStoredKeys(p.name)) {
      // A plain entry under an enciphered key's name (or the other way round) is not
      // what the game reads.
      if (k->encrypted != p.encrypted) continue;
      p.key = k;
      // Compares variant positions, so the alternatives of `PrefValue` and of `absent` must keep
      // the order of `KeyType`. A value that did not decode is not marked as a wrong type.
      p.wrongType = p.value && p.value->index() != static_cast<size_t>(k->type());
      break;
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace tolvan
