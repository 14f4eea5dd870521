// Garbage in the store never crashes a reader and never reads as a value.
#include <gtest/gtest.h>

#include <random>

#include "tests/store/decode_fuzz.h"

namespace tolvan {
namespace {

// A fixed seed makes each run repeat the same inputs, so a failure can be reproduced. The tests
// add 0, 1 and 2 to it to draw different sequences.
constexpr uint32_t kSeed = 20240611;
// The 64 base64 characters and the padding '=', 65 in all, which is why the edits below index it
// with rng() % 65.
constexpr const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

std::string RandomBytes(std::mt19937& rng, size_t maxLen) {
  std::string s(std::uniform_int_distribution<size_t>(0, maxLen)(rng), '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// One random edit: change, drop or add a character, cut the text, or swap the marker.
std::string Mutate(std::mt19937& rng, std::string s) {
  // A random index below n, or 0 when n is 0, where n - 1 would wrap to a huge upper bound.
  auto pos = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  switch (rng() % 6) {
    case 0:
      if (!s.empty()) s[pos(s.size())] = kB64[rng() % 65];
      break;
    case 1:
      if (!s.empty()) s.erase(pos(s.size()), 1);
      break;
    case 2:
      // size() + 1 positions, so a character can also be added after the last one.
      s.insert(pos(s.size() + 1), 1, kB64[rng() % 65]);
      break;
    case 3:
      s.resize(pos(s.size()));
      break;
    case 4:
      // Changes only the letter after '!'. It may draw the letter already there, so callers must
      // compare the result with the original.
      if (s.size() >= 2) s.back() = "IFSX"[rng() % 4];
      break;
    default:
      if (!s.empty()) s[pos(s.size())] ^= static_cast<char>(1 << (rng() % 8));
      break;
  }
  return s;
}

TEST(Robustness, RandomBytesInEveryShapeNeverCrash) {
  std::mt19937 rng(kSeed);
  for (int i = 0; i < 20000; ++i) {
    std::string in = RandomBytes(rng, 120);
    testing::FuzzStoredEntry(reinterpret_cast<const uint8_t*>(in.data()), in.size());
  }
}

TEST(Robustness, RandomBase64WithAMarkerNeverDecodes) {
  std::mt19937 rng(kSeed + 1);
  EncryptedPrefs secure(std::make_shared<MemoryPrefs>(), testing::FuzzKey());
  for (int i = 0; i < 20000; ++i) {
    std::string text = Base64Encode(RandomBytes(rng, 80)) + "!" + "IFS"[rng() % 3];
    ASSERT_EQ(secure.DecodeValue("TR_CKENC", text), std::nullopt) << text;
    // Drops the two-character marker, leaving plain base64 such as a stored key has.
    ASSERT_EQ(secure.DecodeKey(text.substr(0, text.size() - 2)), std::nullopt) << text;
  }
}

TEST(Robustness, EveryEditOfAStoredEntryReadsAbsent) {
  std::mt19937 rng(kSeed + 2);
  auto plain = std::make_shared<MemoryPrefs>();
  EncryptedPrefs secure(plain, testing::FuzzKey());
  const PrefValue originals[] = {PrefValue(int32_t{20}), PrefValue(int32_t{-1}), PrefValue(0.25f),
                                 PrefValue(std::string("FF8000")), PrefValue(std::string())};
  int edits = 0;
  for (const PrefValue& v : originals) {
    std::string value = *secure.EncodeValue("TR_CKENC", v);
    std::string key = *secure.EncodeKey("TR_CKENC");
    for (int i = 0; i < 4000; ++i) {
      std::string bad = Mutate(rng, value);
      if (rng() % 3 == 0) bad = Mutate(rng, bad);
      // An edit can change nothing, and a second one can undo the first; the untouched text would
      // decode rightly, so it is passed over.
      if (bad != value) {
        ++edits;
        ASSERT_EQ(secure.DecodeValue("TR_CKENC", bad), std::nullopt) << bad;
        plain->SetString(key, bad);
        ASSERT_FALSE(secure.HasKey("TR_CKENC")) << bad;
      }
      std::string badKey = Mutate(rng, key);
      if (badKey != key) {
        ASSERT_EQ(secure.DecodeKey(badKey), std::nullopt) << badKey;
      }
    }
    // Putting the original back shows that the entry was readable all along, so the edits alone
    // made it absent.
    plain->SetString(key, value);
    EXPECT_EQ(secure.Find("TR_CKENC"), v);
  }
  // Of 5 values times 4000 rounds, 20000 tries, more than 15000 must have changed the text;
  // otherwise the loop would have tested too little.
  EXPECT_GT(edits, 15000);
}

}  // namespace
}  // namespace tolvan
