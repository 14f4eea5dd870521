#pragma once
// Key material in memory of its own: whole pages, locked against swapping where the
// system allows, left out of core dumps, and zeroed before they are given back. A
// crash dump of the game then holds no key that opens the profile.
#include <cstddef>
#include <cstdint>

namespace tolvan {

class SecretBytes {
 public:
  explicit SecretBytes(size_t size);  // zero-filled; throws std::bad_alloc when no pages are left
  ~SecretBytes();
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // False when the system would not leave these pages out of core dumps.
  bool keptOutOfDumps() const { return dontDump_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
  bool locked_ = false;
  bool dontDump_ = false;
};

}  // namespace tolvan
