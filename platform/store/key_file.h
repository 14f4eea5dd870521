#pragma once
// The profile's key material: 32 random bytes in <dir>/profile.key, made on first run
// and readable by the owner only. The bytes are never printed or logged; errors name
// the file, not its content.
#include <array>
#include <cstdint>
#include <string>

#include "platform/store/secret_bytes.h"

namespace tolvan {

// The key file's bytes, held in SecretBytes (out of core dumps, zeroed when released);
// copies get pages of their own.
class KeyMaterial {
 public:
  static constexpr size_t kSize = 32;
  KeyMaterial() = default;  // all zero
  explicit KeyMaterial(const std::array<uint8_t, kSize>& bytes);
  KeyMaterial(const KeyMaterial& o);
  KeyMaterial& operator=(const KeyMaterial& o);

  const uint8_t* data() const { return bytes_.data(); }
  uint8_t* data() { return bytes_.data(); }
  bool operator==(const KeyMaterial& o) const;

 private:
  SecretBytes bytes_{kSize};
};

constexpr const char* kKeyFileName = "profile.key";

enum class KeyFileState { kLoaded, kMissing, kError };

// Reads <dir>/profile.key. A file that is not a regular file, belongs to another user or
// has the wrong size is an error; one that others could read is made private (0600) with
// `warning` set.
KeyFileState LoadKey(const std::string& dir, KeyMaterial& out, std::string& error, std::string* warning);
// Makes <dir>/profile.key with fresh random bytes (mode 0600) and reads it back; a key
// made meanwhile by another process wins. Leftovers of killed first runs are removed.
bool CreateAndLoadKey(const std::string& dir, KeyMaterial& out, std::string& error);
// LoadKey, or CreateAndLoadKey when there is no key file.
bool LoadOrCreateKey(const std::string& dir, KeyMaterial& out, std::string& error);

}  // namespace tolvan
