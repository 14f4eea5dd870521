#pragma once
// One fuzz input against everything that decodes stored text: the first byte picks a
// shape, the rest is the stored text. Shared by the randomized test and the libFuzzer
// entry point in fuzz/.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/store/encrypted_prefs.h"
#include "platform/store/prefs_listing.h"

namespace tolvan::testing {

inline KeyMaterial FuzzKey() {
  std::array<uint8_t, KeyMaterial::kSize> b{};
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13 + 1);
  return KeyMaterial(b);
}

inline void FuzzStoredEntry(const uint8_t* data, size_t size) {
  static auto plain = std::make_shared<MemoryPrefs>();
  static EncryptedPrefs secure(plain, FuzzKey());
  if (size == 0) return;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  // Shapes: raw text; text with a valid marker; Base64 of the bytes with a marker.
  static const char* const kMarkers[] = {"!I", "!F", "!S"};
  switch (data[0] % 4) {
    case 1:
      text += kMarkers[data[0] / 4 % 3];
      break;
    case 2:
      text = Base64Encode(text) + kMarkers[data[0] / 4 % 3];
      break;
    case 3:
      text = Base64Encode(text);
      break;
    default:
      break;
  }
  (void)Base64Decode(text);
  (void)secure.DecodeValue("TR_CKENC", text);
  (void)secure.DecodeKey(text);
  // The same text as it would sit in the store, under a real key and as a key of its own.
  plain->DeleteAll();
  plain->SetString(*secure.EncodeKey("TR_CKENC"), text);
  plain->SetString(text, text);
  (void)secure.FindInt("TR_CKENC");
  (void)secure.FindFloat("TR_CKENC");
  (void)secure.FindString("TR_CKENC");
  (void)secure.HasKey("TR_CKENC");
  (void)ListPrefs(*plain, &secure);
}

}  // namespace tolvan::testing
