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

// Reads <dir>/profile.key, or creates it with fresh random bytes (mode 0600) when it
// does not exist. False with `error` set when the file is unreadable, of the wrong size
// or cannot be made.
bool LoadOrCreateKey(const std::string& dir, KeyMaterial& out, std::string& error);

}  // namespace tolvan
