#pragma once
// The two keys the encrypting layer draws from the key file's bytes (HKDF-SHA256): the
// AES-256-SIV pair that enciphers names and the AES-256-GCM key that enciphers values.
// They live in SecretBytes, out of core dumps, for as long as the layer does.
#include <cstddef>
#include <cstdint>

#include "platform/store/key_file.h"
#include "platform/store/secret_bytes.h"

namespace tolvan {

class DerivedKeys {
 public:
  static constexpr size_t kNameKeySize = 64;  // SIV takes two 256-bit keys
  static constexpr size_t kValueKeySize = 32;

  // False when the crypto library cannot derive them; the keys are then all zero.
  bool Derive(const KeyMaterial& master);

  const uint8_t* nameKey() const { return bytes_.data(); }
  const uint8_t* valueKey() const { return bytes_.data() + kNameKeySize; }

 private:
  SecretBytes bytes_{kNameKeySize + kValueKeySize};
};

}  // namespace tolvan
