#include "platform/store/encrypted_prefs.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "platform/store/derived_keys.h"

namespace tolvan {
namespace {

constexpr size_t kTagSize = 16;
constexpr size_t kIvSize = 12;
// Key names are enciphered behind a format byte: it lets the empty name encipher (SIV
// refuses an empty message) and tells this layout apart from any later one.
constexpr char kNameFormat = '\x01';
// Follows the type marker in a value's associated data when the key's name is bound in.
constexpr char kBoundFormat = '\x02';
constexpr size_t kKeyCacheLimit = 4096;

constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
uint8_t* Bytes(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }

char MarkerOf(const PrefValue& v) {
  switch (v.index()) {
    case 0:
      return 'I';
    case 1:
      return 'F';
    default:
      return 'S';
  }
}

std::string PlainBytes(const PrefValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  uint32_t u = std::holds_alternative<int32_t>(v) ? static_cast<uint32_t>(std::get<int32_t>(v))
                                                  : std::bit_cast<uint32_t>(std::get<float>(v));
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return out;
}

uint32_t LittleEndian32(const std::string& b) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(b[i])) << (8 * i);
  return u;
}

}  // namespace

std::string Base64Encode(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(Bytes(out), Bytes(bytes), static_cast<int>(bytes.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::optional<std::string> Base64Decode(const std::string& text) {
  // OpenSSL's decoder skips blanks and ignores stray bits; stored values must be exact.
  if (text.size() % 4 != 0) return std::nullopt;
  size_t pad = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '=') {
      if (i + 2 < text.size()) return std::nullopt;
      ++pad;
    } else if (pad > 0 || c == '\0' || !std::strchr(kBase64Alphabet, c)) {
      return std::nullopt;
    }
  }
  if (text.empty()) return std::string();
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(Bytes(out), Bytes(text), static_cast<int>(text.size()));
  if (n < 0 || static_cast<size_t>(n) != out.size()) return std::nullopt;
  out.resize(out.size() - pad);
  if (Base64Encode(out) != text) return std::nullopt;  // non-zero bits in the padding
  return out;
}

struct EncryptedPrefs::Cipher {
  EVP_CIPHER* siv = nullptr;
  EVP_CIPHER* gcm = nullptr;
  EVP_CIPHER_CTX* ctx = nullptr;
  DerivedKeys keys;
  bool ready = false;
  // Names recur on every call; their stored form never changes for a given key.
  std::unordered_map<std::string, std::string> keyCache;

  explicit Cipher(const KeyMaterial& master) {
    siv = EVP_CIPHER_fetch(nullptr, "AES-256-SIV", nullptr);
    gcm = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    ctx = EVP_CIPHER_CTX_new();
    ready = siv && gcm && ctx && keys.Derive(master);
  }
  ~Cipher() {
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(siv);
    EVP_CIPHER_free(gcm);
  }

  // The cipher library keeps its key schedule (the key itself, with AES-NI) in its own
  // heap until the context is reset: each operation resets it on the way out.
  struct Used {
    EVP_CIPHER_CTX* ctx;
    ~Used() { EVP_CIPHER_CTX_reset(ctx); }
  };

  // tag | ciphertext, as RFC 5297 lays out a SIV message.
  std::optional<std::string> SealName(const std::string& name) {
    Used used{ctx};
    std::string plain = kNameFormat + name;
    std::string out(kTagSize + plain.size(), '\0');
    int len = 0, fin = 0;
    if (EVP_EncryptInit_ex2(ctx, siv, keys.nameKey(), nullptr, nullptr) != 1 ||
        EVP_EncryptUpdate(ctx, Bytes(out) + kTagSize, &len, Bytes(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx, Bytes(out) + kTagSize + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, kTagSize, Bytes(out)) != 1)
      return std::nullopt;
    return out;
  }

  std::optional<std::string> OpenName(const std::string& sealed) {
    Used used{ctx};
    if (sealed.size() < kTagSize + 1) return std::nullopt;
    std::string tag = sealed.substr(0, kTagSize);
    std::string plain(sealed.size() - kTagSize, '\0');
    int len = 0, fin = 0;
    if (EVP_DecryptInit_ex2(ctx, siv, keys.nameKey(), nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, kTagSize, Bytes(tag)) != 1 ||
        EVP_DecryptUpdate(ctx, Bytes(plain), &len, Bytes(sealed) + kTagSize, static_cast<int>(plain.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx, Bytes(plain) + len, &fin) != 1)
      return std::nullopt;
    if (plain[0] != kNameFormat) return std::nullopt;
    return plain.substr(1);
  }

  // iv | ciphertext | tag. Values get a fresh random IV each write, so equal values (every
  // owned car's 1) do not show as equal text and an old stored value cannot be told apart
  // from a new one. The type marker and the key's name are bound in as associated data,
  // so a value can be neither retyped nor moved onto another key.
  std::optional<std::string> SealValue(const std::string& plain, char marker, const std::string& name) {
    Used used{ctx};
    std::string out(kIvSize + plain.size() + kTagSize, '\0');
    if (RAND_bytes(Bytes(out), kIvSize) != 1) return std::nullopt;
    std::string aad = BoundData(marker, name);
    int len = 0, fin = 0, aadLen = 0;
    if (EVP_EncryptInit_ex2(ctx, gcm, keys.valueKey(), Bytes(out), nullptr) != 1 ||
        EVP_EncryptUpdate(ctx, nullptr, &aadLen, Bytes(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(ctx, Bytes(out) + kIvSize, &len, Bytes(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx, Bytes(out) + kIvSize + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, kTagSize, Bytes(out) + kIvSize + plain.size()) != 1)
      return std::nullopt;
    return out;
  }

  // Values written before names were bound carry the marker alone; they still read until
  // their next write seals them to their name.
  std::optional<std::string> OpenValue(const std::string& sealed, char marker, const std::string& name) {
    if (auto v = Open(sealed, BoundData(marker, name))) return v;
    return Open(sealed, std::string(1, marker));
  }

  static std::string BoundData(char marker, const std::string& name) {
    return std::string{marker, kBoundFormat} + name;
  }

  std::optional<std::string> Open(const std::string& sealed, const std::string& aad) {
    Used used{ctx};
    if (sealed.size() < kIvSize + kTagSize) return std::nullopt;
    size_t n = sealed.size() - kIvSize - kTagSize;
    std::string tag = sealed.substr(kIvSize + n);
    std::string plain(n, '\0');
    int len = 0, fin = 0, aadLen = 0;
    if (EVP_DecryptInit_ex2(ctx, gcm, keys.valueKey(), Bytes(sealed), nullptr) != 1 ||
        EVP_DecryptUpdate(ctx, nullptr, &aadLen, Bytes(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_DecryptUpdate(ctx, Bytes(plain), &len, Bytes(sealed) + kIvSize, static_cast<int>(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, kTagSize, Bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx, Bytes(plain) + len, &fin) != 1)
      return std::nullopt;
    return plain;
  }
};

EncryptedPrefs::EncryptedPrefs(std::shared_ptr<Prefs> store, const KeyMaterial& key, StoreErrorSink sink)
    : store_(std::move(store)), cipher_(std::make_unique<Cipher>(key)), sink_(std::move(sink)) {
  if (!cipher_->ready && sink_) sink_("store: the cipher is unavailable; profile values will not be kept");
}

EncryptedPrefs::~EncryptedPrefs() = default;

std::optional<std::string> EncryptedPrefs::EncodeKey(const std::string& name) const {
  if (!cipher_->ready) return std::nullopt;
  auto& cache = cipher_->keyCache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto sealed = cipher_->SealName(name);
  if (!sealed) return std::nullopt;
  std::string stored = Base64Encode(*sealed);
  if (cache.size() >= kKeyCacheLimit) cache.clear();
  cache.emplace(name, stored);
  return stored;
}

std::optional<std::string> EncryptedPrefs::EncodeValue(const std::string& key, const PrefValue& v) const {
  if (!cipher_->ready) return std::nullopt;
  char marker = MarkerOf(v);
  auto sealed = cipher_->SealValue(PlainBytes(v), marker, key);
  if (!sealed) return std::nullopt;
  return Base64Encode(*sealed) + '!' + marker;
}

std::optional<std::string> EncryptedPrefs::DecodeKey(const std::string& storedKey) const {
  if (!cipher_->ready) return std::nullopt;
  auto bytes = Base64Decode(storedKey);
  if (!bytes) return std::nullopt;
  return cipher_->OpenName(*bytes);
}

std::optional<PrefValue> EncryptedPrefs::DecodeValue(const std::string& key, const std::string& storedValue) const {
  if (!cipher_->ready || storedValue.size() < 2 || storedValue[storedValue.size() - 2] != '!') return std::nullopt;
  char marker = storedValue.back();
  if (marker != 'I' && marker != 'F' && marker != 'S') return std::nullopt;
  auto bytes = Base64Decode(storedValue.substr(0, storedValue.size() - 2));
  if (!bytes) return std::nullopt;
  auto plain = cipher_->OpenValue(*bytes, marker, key);
  if (!plain) return std::nullopt;
  if (marker == 'S') return PrefValue(std::move(*plain));
  if (plain->size() != 4) return std::nullopt;
  uint32_t u = LittleEndian32(*plain);
  if (marker == 'I') return PrefValue(static_cast<int32_t>(u));
  return PrefValue(std::bit_cast<float>(u));
}

void EncryptedPrefs::Put(const std::string& key, const PrefValue& v) {
  auto k = EncodeKey(key);
  auto value = k ? EncodeValue(key, v) : std::nullopt;
  if (!value) {
    // Counted as a failed write, so a transaction around it keeps none of its writes.
    StoreStatus& st = store_->status();
    ++st.failedWrites;
    st.lastFailure = "an entry could not be enciphered";
    if (sink_) sink_("store: could not encipher an entry; it was not written");
    return;
  }
  store_->SetString(*k, *value);
}

std::optional<PrefValue> EncryptedPrefs::Find(const std::string& key) const {
  auto k = EncodeKey(key);
  if (!k) return std::nullopt;
  auto stored = store_->FindString(*k);
  if (!stored) return std::nullopt;
  return DecodeValue(key, *stored);
}

void EncryptedPrefs::SetInt(const std::string& key, int32_t v) { Put(key, v); }
void EncryptedPrefs::SetFloat(const std::string& key, float v) { Put(key, v); }
void EncryptedPrefs::SetString(const std::string& key, const std::string& v) { Put(key, v); }

std::optional<int32_t> EncryptedPrefs::FindInt(const std::string& key) const {
  auto v = Find(key);
  if (v && std::holds_alternative<int32_t>(*v)) return std::get<int32_t>(*v);
  return std::nullopt;
}

std::optional<float> EncryptedPrefs::FindFloat(const std::string& key) const {
  auto v = Find(key);
  if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
  return std::nullopt;
}

std::optional<std::string> EncryptedPrefs::FindString(const std::string& key) const {
  auto v = Find(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::move(std::get<std::string>(*v));
  return std::nullopt;
}

bool EncryptedPrefs::HasKey(const std::string& key) const { return Find(key).has_value(); }

void EncryptedPrefs::DeleteKey(const std::string& key) {
  if (auto k = EncodeKey(key)) store_->DeleteKey(*k);
}

void EncryptedPrefs::DeleteAll() { store_->DeleteAll(); }

}  // namespace tolvan
