/*
 * Checks that a layer which enciphers names and values over a plain key-value store gives back
 * what was put in and reports whatever it cannot open as absent. Most tests write through
 * EncryptedPrefs, inspect or alter the raw entries through the MemoryPrefs beneath it, then read
 * through the encrypted side again. EncodeKey links the two views: it yields the stored key of a
 * name, so a test can plant text under exactly the entry it means. Some later tests open a Store
 * on temporary folders and follow its store file and key file through closing, copying and
 * deletion.
 */
#include "platform/store/encrypted_prefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "platform/store/prefs_listing.h"
#include "platform/store/store.h"
#include "tests/store/temp_dir.h"

namespace tolvan {
namespace {

// Fills the key by a fixed formula, wrapping at 256: with seed 1 the bytes run 1, 32, 63 and so
// on. The stored literals in ValuesOfEarlierStoresStillReadAndAreBoundOnTheirNextWrite open only
// with TestKey(1), so a change to this formula breaks that test.
KeyMaterial TestKey(uint8_t seed) {
  std::array<uint8_t, KeyMaterial::kSize> b{};
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(seed + i * 31);
  return KeyMaterial(b);
}

class EncryptedPrefsTest : public ::testing::Test {
 protected:
  // Must stay declared before secure_, whose initializer uses it: members are built in declaration
  // order. Both sides share this one object, so a raw edit here is what secure_ reads next.
  std::shared_ptr<MemoryPrefs> plain_ = std::make_shared<MemoryPrefs>();
  EncryptedPrefs secure_{plain_, TestKey(1)};

  // The one stored entry, as the store holds it.
  std::pair<std::string, std::string> OnlyEntry() const {
    // ASSERT macros cannot be used in a function that returns a value, so the size is expected
    // first and then tested again, which keeps all[0] from being read when nothing is stored.
    auto all = plain_->All();
    EXPECT_EQ(all.size(), 1u);
    if (all.size() != 1 || !std::holds_alternative<std::string>(all[0].second)) return {};
    return {all[0].first, std::get<std::string>(all[0].second)};
  }
};

TEST_F(EncryptedPrefsTest, ValuesRoundTripThroughTheCipher) {
  for (int32_t v : {0, 1, -1, INT_MIN, INT_MAX}) {
    secure_.SetInt("i", v);
    EXPECT_EQ(secure_.FindInt("i"), v);
  }
  // 0.0f and -0.0f compare equal, so the sign bit is checked apart from the value; otherwise a
  // lost minus sign on zero would pass.
  for (float v : {0.0f, -0.0f, 0.1f, -3.4e38f, INFINITY}) {
    secure_.SetFloat("f", v);
    ASSERT_TRUE(secure_.FindFloat("f"));
    EXPECT_EQ(*secure_.FindFloat("f"), v);
    EXPECT_EQ(std::signbit(*secure_.FindFloat("f")), std::signbit(v));
  }
  // The last case passes its length because a plain literal would end at the leading NUL; it shows
  // that values are carried by length and not cut at a zero byte.
  for (const std::string& v : {std::string(), std::string("FF8000"), std::string("مرحبا"), std::string("\0\1", 2)}) {
    secure_.SetString("s", v);
    EXPECT_EQ(secure_.FindString("s"), v);
  }
  secure_.SetInt("", 5);  // even the empty name has a stored form
  EXPECT_EQ(secure_.FindInt(""), 5);
}

TEST_F(EncryptedPrefsTest, AtRestTheKeyIsStableBase64AndTheValueCarriesItsMarker) {
  struct Case {
    PrefValue value;
    const char* marker;
  };
  const Case cases[] = {{PrefValue(int32_t{20}), "!I"}, {PrefValue(0.5f), "!F"}, {PrefValue(std::string("abc")), "!S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    plain_->DeleteAll();
    // The setter is chosen by the type the variant holds. The branches are `if constexpr` because
    // the lambda is compiled once for each type, and a call such as SetInt with a string would not
    // compile.
    std::visit(
        [&](auto&& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) secure_.SetInt("TR_CKENC", v);
          if constexpr (std::is_same_v<T, float>) secure_.SetFloat("TR_CKENC", v);
          if constexpr (std::is_same_v<T, std::string>) secure_.SetString("TR_CKENC", v);
        },
        c.value);
    auto [storedKey, storedValue] = OnlyEntry();
    EXPECT_EQ(storedKey, secure_.EncodeKey("TR_CKENC"));
    EXPECT_EQ(storedKey.find("TR_"), std::string::npos);
    EXPECT_TRUE(Base64Decode(storedKey));
    // Stops the test on a shorter text, where size() - 2 would wrap round and substr would throw.
    ASSERT_GE(storedValue.size(), 2u);
    EXPECT_EQ(storedValue.substr(storedValue.size() - 2), c.marker);
    // The marker comes off first: '!' is outside the base64 alphabet, so the strict decoder would
    // refuse the whole text.
    EXPECT_TRUE(Base64Decode(storedValue.substr(0, storedValue.size() - 2)));
    EXPECT_EQ(secure_.DecodeKey(storedKey), "TR_CKENC");
    EXPECT_EQ(secure_.DecodeValue("TR_CKENC", storedValue), c.value);
  }
}

TEST_F(EncryptedPrefsTest, RewritesFindTheSameEntryButNeverRepeatTheValueText) {
  std::set<std::string> values;
  // The same name and number are written five times. OnlyEntry expects a single entry after each
  // write, so the stored key stayed the same, while five distinct texts in the set mean that no
  // value text came up twice.
  for (int i = 0; i < 5; ++i) {
    secure_.SetInt("TR_SCK", 1);
    values.insert(OnlyEntry().second);
  }
  EXPECT_EQ(values.size(), 5u);
  // A trailing space makes another name: names are neither trimmed nor normalised before they are
  // enciphered.
  EXPECT_NE(secure_.EncodeKey("TR_SCK"), secure_.EncodeKey("TR_SCK "));
}

TEST_F(EncryptedPrefsTest, AnEntryOfAnotherTypeReadsAbsent) {
  secure_.SetFloat("TR_CSS", 0.3f);
  secure_.SetInt("TR_RIMS", 2);
  secure_.SetString("TR_CC", "FF0000");
  // Nothing is converted between types. The float under TR_CSS is not rounded to an int: FindInt
  // gives nullopt, and GetInt gives the caller's fallback of 7.
  EXPECT_EQ(secure_.FindInt("TR_CSS"), std::nullopt);
  EXPECT_EQ(secure_.GetInt("TR_CSS", 7), 7);
  EXPECT_EQ(secure_.FindString("TR_CSS"), std::nullopt);
  EXPECT_EQ(secure_.FindFloat("TR_RIMS"), std::nullopt);
  EXPECT_EQ(secure_.FindInt("TR_CC"), std::nullopt);
  EXPECT_EQ(secure_.GetString("missing", "d"), "d");
  EXPECT_EQ(secure_.GetFloat("missing"), 0.0f);
}

TEST_F(EncryptedPrefsTest, StoredValuesThatDoNotDecodeReadAbsent) {
  secure_.SetInt("TR_CKENC", 500);
  auto [key, good] = OnlyEntry();
  // The stored text without its two-character marker, so that the cases below can damage the body
  // and the marker separately.
  std::string body = good.substr(0, good.size() - 2);
  std::string flipped = body;
  // Picks whichever of 'A' and 'B' is not already there, so the text is sure to change yet remains
  // valid base64. The refusal must then come from a check on the decoded bytes.
  flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
  auto otherLayer = std::make_shared<MemoryPrefs>();
  EncryptedPrefs other(otherLayer, TestKey(2));
  other.SetInt("TR_CKENC", 500);
  // The same name and number written under another key: well formed in every way except the key
  // that made it. The other layer holds just this entry, hence index 0.
  std::string foreign = std::get<std::string>(otherLayer->All()[0].second);
  // The two shortened bodies test different checks. Cutting 3 characters leaves a length that is
  // no multiple of 4, which base64 itself refuses; cutting 4 leaves valid base64 that is only
  // missing bytes.
  const std::pair<const char*, std::string> cases[] = {
      {"wrong marker", body + "!F"},
      {"text marker", body + "!S"},
      {"unknown marker", body + "!X"},
      {"no marker", body},
      {"marker only", "!I"},
      {"empty", ""},
      {"truncated base64", body.substr(0, body.size() - 3) + "!I"},
      {"one group short", body.substr(0, body.size() - 4) + "!I"},
      {"not base64", "@@@@" + body.substr(4) + "!I"},
      {"whitespace inside", body.substr(0, 8) + " " + body.substr(9) + "!I"},
      {"changed ciphertext", flipped + "!I"},
      {"another key file", foreign},
      {"plain int text", "500"},
  };
  // Each text is planted under the real stored key, so the entry is found and only its value is
  // bad. Find, Get, HasKey and DecodeValue must agree that nothing is there.
  for (auto& [name, stored] : cases) {
    SCOPED_TRACE(name);
    plain_->SetString(key, stored);
    EXPECT_EQ(secure_.FindInt("TR_CKENC"), std::nullopt);
    EXPECT_EQ(secure_.GetInt("TR_CKENC", 20), 20);
    EXPECT_FALSE(secure_.HasKey("TR_CKENC"));
    EXPECT_EQ(secure_.DecodeValue("TR_CKENC", stored), std::nullopt);
  }
  plain_->SetInt(key, 500);  // a plain-typed value under an enciphered key
  EXPECT_EQ(secure_.FindInt("TR_CKENC"), std::nullopt);
}

TEST_F(EncryptedPrefsTest, ForeignOrPlainKeysDoNotDecodeAsNames) {
  EncryptedPrefs other(std::make_shared<MemoryPrefs>(), TestKey(2));
  // Some of these are valid base64 and must fail at a later step: "Mode" is one full group and
  // decodes to 3 bytes, and the 32 letters A decode to 24 bytes. "levelNo" has 7 characters and
  // fails on length alone.
  for (const std::string& k : {std::string("Mode"), std::string("levelNo"), std::string(""),
                               *other.EncodeKey("TR_CKENC"), std::string("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")})
    EXPECT_EQ(secure_.DecodeKey(k), std::nullopt) << k;
}

TEST_F(EncryptedPrefsTest, WipeClearsPlainKeysToo) {
  secure_.SetInt("TR_CKENC", 1);
  plain_->SetInt("Mode", 1);
  plain_->SetInt("levelNo", 3);
  // Called on the encrypted side, yet it empties the whole layer beneath, including entries that
  // were never enciphered.
  secure_.DeleteAll();
  EXPECT_TRUE(plain_->All().empty());
  EXPECT_FALSE(secure_.HasKey("TR_CKENC"));
}

TEST_F(EncryptedPrefsTest, ListingShowsPlainNamesAndMarksWhatDoesNotDecode) {
  secure_.SetInt("TR_CKENC", 300);
  secure_.SetString("CarA(Clone)TR_CC", "00FF00");
  plain_->SetInt("Mode", 1);
  // Writes into the same plain layer under a different key, so the listing meets an entry whose
  // name secure_ cannot decode.
  EncryptedPrefs other(plain_, TestKey(9));
  other.SetInt("TR_SKENC", 5);  // written with another key file
  auto storedCash = *secure_.EncodeKey("TR_CKENC");
  // The reverse case: the name is enciphered with the right key and decodes, but the value does
  // not. It is listed as TR_RUENC with no value.
  plain_->SetString(*secure_.EncodeKey("TR_RUENC"), "garbage!I");

  std::map<std::string, ListedPref> byKey;
  // Indexed by the name as listed. Five are expected: two good enciphered entries, the plain Mode,
  // the garbage value and the foreign entry.
  for (auto& e : ListPrefs(*plain_, &secure_)) byKey[e.key] = e;
  ASSERT_EQ(byKey.size(), 5u);
  EXPECT_EQ(byKey["TR_CKENC"].value, PrefValue(int32_t{300}));
  EXPECT_TRUE(byKey["TR_CKENC"].encrypted);
  EXPECT_EQ(byKey["CarA(Clone)TR_CC"].value, PrefValue(std::string("00FF00")));
  EXPECT_EQ(byKey["Mode"].value, PrefValue(int32_t{1}));
  EXPECT_FALSE(byKey["Mode"].encrypted);
  // Presence is checked before the value is read because operator[] would add an empty entry for a
  // missing name, and that could pass for one without a value.
  EXPECT_TRUE(byKey.count("TR_RUENC"));
  EXPECT_EQ(byKey["TR_RUENC"].value, std::nullopt);
  // EncodeKey gives the same text each time, so this finds the entry written above. An undecodable
  // name is listed as its raw stored text and still marked as encrypted.
  std::string foreignKey = *other.EncodeKey("TR_SKENC");
  ASSERT_TRUE(byKey.count(foreignKey));
  EXPECT_EQ(byKey[foreignKey].value, std::nullopt);
  EXPECT_TRUE(byKey[foreignKey].encrypted);
}

// Each input has one accepted spelling. "TQ==" is "M", but "TR==" is refused: R is 17, binary
// 010001, and its low four bits belong to no byte and must be zero. Wrong lengths, misplaced or
// surplus padding, whitespace and the URL alphabet's '-' are refused too.
TEST(Base64, DecodingIsStrict) {
  EXPECT_EQ(Base64Decode(""), "");
  EXPECT_EQ(Base64Decode("TWFu"), "Man");
  EXPECT_EQ(Base64Decode("TWE="), "Ma");
  EXPECT_EQ(Base64Decode("TQ=="), "M");
  EXPECT_EQ(Base64Encode("M"), "TQ==");
  for (const char* bad : {"TWF", "TW=u", "T===", "TQ=A", "TR==", "TWFu\n", " TWFu", "TW-u", "TWFu===="})
    EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
  // Kept out of the list above because a const char* would end at the NUL and test "TW" instead.
  EXPECT_EQ(Base64Decode(std::string("TW\0u", 4)), std::nullopt);
}

TEST(Store, OpensBothLayersAndReadsThemBack) {
  testing::TempDir a;
  std::string error;
  auto sa = Store::Open(a.path(), error);
  ASSERT_TRUE(sa) << error;
  sa->secure()->SetInt("TR_CKENC", 1234);
  sa->prefs()->SetInt("Mode", 1);
  sa.reset();

  // The first Store has been destroyed by now, so these values come from the files and not from
  // memory.
  sa = Store::Open(a.path(), error);
  ASSERT_TRUE(sa) << error;
  EXPECT_EQ(sa->secure()->FindInt("TR_CKENC"), 1234);
  EXPECT_EQ(sa->prefs()->FindInt("Mode"), 1);
}

// A lost or foreign key file would show a fresh profile over the old one: a new key is
// made only for a store with nothing enciphered, and neither file is changed otherwise.
TEST(Store, AKeyFileIsMadeOnlyForAStoreWithNothingEnciphered) {
  testing::TempDir profile, plainOnly;
  std::string error;
  {
    // Both stores are closed at the end of this block, before their files are copied or removed
    // below.
    auto s = Store::Open(profile.path(), error);
    ASSERT_TRUE(s) << error;
    s->secure()->SetInt("TR_CKENC", 1234);
    auto p = Store::Open(plainOnly.path(), error);
    ASSERT_TRUE(p) << error;
    p->prefs()->SetInt("Mode", 1);
  }
  std::filesystem::remove(plainOnly.file(kKeyFileName));
  struct Case {
    const char* name;
    bool copyKey;  // the profile's own key file comes along
    bool ownKey;   // the folder already has a key file of its own
    StoreFault fault;
    const char* expect;
  } cases[] = {
      {"key file deleted", false, false, StoreFault::kKeyLost, "is missing"},
      {"key file of another profile", false, true, StoreFault::kKeyWrong, "does not belong"},
      {"copied with its key", true, false, StoreFault::kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir d;
    // Opening a store here leaves a key file of the folder's own; its store file is then replaced
    // by the profile's, which gives a mismatched pair.
    if (c.ownKey) {
      ASSERT_TRUE(Store::Open(d.path(), error)) << error;
    }
    // copy_file throws when the target exists, so the store file made by the ownKey step has to go
    // first. Where there is none, remove does nothing.
    std::filesystem::remove(d.file(SqlitePrefs::kFileName));
    std::filesystem::copy_file(profile.file(SqlitePrefs::kFileName), d.file(SqlitePrefs::kFileName));
    if (c.copyKey) std::filesystem::copy_file(profile.file(kKeyFileName), d.file(kKeyFileName));
    // Both files are recorded before the open, so the checks below can show that a refused open
    // left them as they were.
    std::string storeBytes = testing::ReadFile(d.file(SqlitePrefs::kFileName));
    std::string keyBytes = testing::ReadFile(d.file(kKeyFileName));
    StoreFault fault = StoreFault::kNone;
    auto s = Store::Open(d.path(), error, {}, StoreAccess::kReadWrite, &fault);
    EXPECT_EQ(fault, c.fault);
    if (c.fault == StoreFault::kNone) {
      ASSERT_TRUE(s) << error;
      EXPECT_EQ(s->secure()->FindInt("TR_CKENC"), 1234);
      continue;
    }
    EXPECT_FALSE(s);
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    EXPECT_NE(error.find(d.file(SqlitePrefs::kFileName)), std::string::npos) << error;
    EXPECT_NE(error.find(d.file(kKeyFileName)), std::string::npos) << error;
    EXPECT_EQ(testing::ReadFile(d.file(SqlitePrefs::kFileName)), storeBytes);
    // Neither failing case copies the key, so a key file may exist only where the folder had its
    // own: a refused open must not leave a new one behind.
    EXPECT_EQ(std::filesystem::exists(d.file(kKeyFileName)), c.ownKey);
    EXPECT_EQ(testing::ReadFile(d.file(kKeyFileName)), keyBytes);
  }
  // Only plain keys: nothing a key could open is lost, so a new key is made.
  auto p = Store::Open(plainOnly.path(), error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->prefs()->FindInt("Mode"), 1);
  EXPECT_TRUE(std::filesystem::exists(plainOnly.file(kKeyFileName)));
}

// A value copied onto another key's entry would let best score become cash.
TEST(Store, AValueMovedToAnotherKeyReadsAbsent) {
  auto plain = std::make_shared<MemoryPrefs>();
  EncryptedPrefs secure(plain, TestKey(1));
  secure.SetInt("TR_SKENC", 99999);
  secure.SetInt("TR_CKENC", 20);
  // Takes the enciphered text as stored, without decoding it. It is genuine and made with the
  // right key, so only its tie to the name TR_SKENC can make it fail under TR_CKENC.
  std::string score = *plain->FindString(*secure.EncodeKey("TR_SKENC"));
  plain->SetString(*secure.EncodeKey("TR_CKENC"), score);
  EXPECT_EQ(secure.FindInt("TR_CKENC"), std::nullopt);
  EXPECT_EQ(secure.FindInt("TR_SKENC"), 99999);
  EXPECT_EQ(secure.DecodeValue("TR_CKENC", score), std::nullopt);
  EXPECT_EQ(secure.DecodeValue("TR_SKENC", score), PrefValue(int32_t{99999}));
}

// Values written before names were bound into them still read, and are bound on their
// next write. The stored pairs below were made by that earlier build with TestKey(1).
TEST(Store, ValuesOfEarlierStoresStillReadAndAreBoundOnTheirNextWrite) {
  auto plain = std::make_shared<MemoryPrefs>();
  EncryptedPrefs secure(plain, TestKey(1));
  const std::string cashKey = "vT41GIbrAPagzUGFMLOrfL3Vnh8Eugdjsg==";
  const std::string cash = "67oxdXSmuoc4KUanm5oWjGu5XOUSj8nrC5RuT8Sw+is=!I";
  plain->SetString(cashKey, cash);
  plain->SetString("wikv0E6MLR3YxwCf9ueIcN8ROGMoC3kIg/oOn/EP", "03ezY9qRCDs4/ll9F2/ocRrklQYPuG3lueOR1U1viukuVQ==!S");
  // Name encoding has to match the earlier form exactly: with any other result the old entry would
  // not be found, and the write below would add a second one beside it.
  EXPECT_EQ(secure.EncodeKey("TR_CKENC"), cashKey);
  EXPECT_EQ(secure.FindInt("TR_CKENC"), 777);
  EXPECT_EQ(secure.FindString("A(Clone)TR_CC"), "FF8000");
  secure.SetInt("TR_CKENC", 778);
  std::string bound = *plain->FindString(cashKey);
  EXPECT_EQ(secure.DecodeValue("TR_CKENC", bound), PrefValue(int32_t{778}));
  // The rewritten text opens as 778 under its own name and not under another, which shows that the
  // write replaced the unbound form.
  EXPECT_EQ(secure.DecodeValue("TR_SKENC", bound), std::nullopt);
}

TEST(Store, DamagedStoreFailsBeforeAKeyFileIsMade) {
  testing::TempDir d;
  // An SQLite database begins with a fixed header string, so a file of one repeated byte cannot be
  // taken for one.
  testing::WriteFile(d.file(SqlitePrefs::kFileName), std::string(2048, '\x5a'));
  std::string error;
  EXPECT_EQ(Store::Open(d.path(), error), nullptr);
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(d.file(kKeyFileName)));
}

}  // namespace
}  // namespace tolvan
