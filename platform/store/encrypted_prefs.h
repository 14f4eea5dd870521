#pragma once
// The encrypting layer the profile keeps its keys in, over any Prefs store.
//
// At rest each entry is one text value:
//   stored key   = Base64(AES-256-SIV(name))          deterministic, so a name is found again
//   stored value = Base64(iv | AES-256-GCM(value) | tag) + "!I" | "!F" | "!S"
//                  (marker and name authenticated with it: a value moved to another key is absent)
// Ints and floats are enciphered as their four little-endian bytes, texts as UTF-8.
// Anything that does not decode (bad Base64, wrong marker, wrong length, a failed tag)
// reads as absent; nothing here throws.
#include <memory>
#include <string>

#include "platform/runtime/prefs.h"
#include "platform/store/key_file.h"
#include "platform/store/sqlite_prefs.h"

namespace tolvan {

class EncryptedPrefs : public SecurePrefs {
 public:
  EncryptedPrefs(std::shared_ptr<Prefs> store, const KeyMaterial& key, StoreErrorSink sink = {});
  ~EncryptedPrefs() override;
  EncryptedPrefs(const EncryptedPrefs&) = delete;
  EncryptedPrefs& operator=(const EncryptedPrefs&) = delete;

  void SetInt(const std::string& key, int32_t v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetString(const std::string& key, const std::string& v) override;
  std::optional<int32_t> FindInt(const std::string& key) const override;
  std::optional<float> FindFloat(const std::string& key) const override;
  std::optional<std::string> FindString(const std::string& key) const override;
  // Present means stored and decodable as some value.
  bool HasKey(const std::string& key) const override;
  void DeleteAll() override;
  std::optional<std::string> DecodeKey(const std::string& storedKey) const override;
  std::optional<PrefValue> DecodeValue(const std::string& key, const std::string& storedValue) const override;
  bool Transaction(const std::function<void()>& writes) override { return store_->Transaction(writes); }

  // The value under a plain name, whatever its type.
  std::optional<PrefValue> Find(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // The stored forms; EncodeValue draws a fresh IV on every call.
  std::optional<std::string> EncodeKey(const std::string& name) const;
  std::optional<std::string> EncodeValue(const std::string& key, const PrefValue& v) const;

  Prefs& store() const { return *store_; }

 private:
  struct Cipher;
  void Put(const std::string& key, const PrefValue& v);

  std::shared_ptr<Prefs> store_;
  std::unique_ptr<Cipher> cipher_;
  StoreErrorSink sink_;
};

// Strict standard Base64 (with padding, no line breaks); nullopt for anything else.
std::string Base64Encode(const std::string& bytes);
std::optional<std::string> Base64Decode(const std::string& text);

}  // namespace tolvan
