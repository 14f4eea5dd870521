/*
 * Draws the two store keys from the master key with one HKDF-SHA256 run each, kept apart by their
 * info labels, into one 96-byte buffer: bytes 0 to 63 key the names, 64 to 95 the values.
 */
#include "platform/store/derived_keys.h"

#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <cstring>

namespace tolvan {
namespace {

bool DeriveKey(const KeyMaterial& master, const char* info, uint8_t* out, size_t outLen) {
  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  if (!kdf) return false;
  EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
  EVP_KDF_free(kdf);
  if (!ctx) return false;
  // Salt and info labels shape the derived bytes: change one character and entries already stored
  // no longer decipher. The terminating NUL is left out of both.
  static const char kSalt[] = "tolvan profile";
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char*>("SHA256"), 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<uint8_t*>(master.data()), KeyMaterial::kSize),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(kSalt), sizeof kSalt - 1),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info), std::strlen(info)),
      OSSL_PARAM_construct_end(),
  };
  bool ok = EVP_KDF_derive(ctx, out, outLen, params) == 1;
  EVP_KDF_CTX_free(ctx);  // wipes its copy of the key
  return ok;
}

}  // namespace

bool DerivedKeys::Derive(const KeyMaterial& master) {
  return DeriveKey(master, "key names", bytes_.data(), kNameKeySize) &&
         DeriveKey(master, "values", bytes_.data() + kNameKeySize, kValueKeySize);
}

}  // namespace tolvan
