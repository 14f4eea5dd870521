#pragma once
// The profile's key material: 32 random bytes in <dir>/profile.key, made on first run
// and readable by the owner only. The bytes are never printed or logged; errors name
// the file, not its content.
#include <array>
#include <cstdint>
#include <string>

namespace tolvan {

class KeyMaterial {
 public:
  static constexpr size_t kSize = 32;
  KeyMaterial() = default;
  explicit KeyMaterial(const std::array<uint8_t, kSize>& bytes) : bytes_(bytes) {}
  KeyMaterial(const KeyMaterial&) = default;
  KeyMaterial& operator=(const KeyMaterial&) = default;
  ~KeyMaterial();  // wipes the bytes

  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }
  bool operator==(const KeyMaterial& o) const { return bytes_ == o.bytes_; }

 private:
  std::array<uint8_t, kSize> bytes_{};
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
