/*
 * Checks what PlayerInventory keeps of a player's progress and settings, from cash and owned cars
 * to paint and flags. Most tests share a fixture in which the component lives in a world and
 * writes through an encrypting store into a plain memory store. That gives three views of one
 * value: the component's methods, the encrypting store under the key's own name, and the plain
 * store under the encoded name. Tests use a lower view to plant values the methods would not
 * write, or to prove what was written. The rest cover colour text, a world with no store, a store
 * reopened from disk, and the table of keys.
 */
#include "profile/player_inventory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

#include "platform/store/encrypted_prefs.h"
#include "platform/store/store.h"
#include "profile/color_text.h"
#include "tests/store/temp_dir.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const std::string kCar = "CarA(Clone)";

// Byte i is i + 100 cut to eight bits, so each run encrypts under the same key.
KeyMaterial TestKey() {
  std::array<uint8_t, KeyMaterial::kSize> b{};
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i + 100);
  return KeyMaterial(b);
}

// Each test gets its own stores, world and component, so nothing saved by one test reaches the
// next. The world owns the component; `inv_` only points at it and is good until that object is
// destroyed.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The empty sink only silences the output. The log still keeps its history, which some tests
    // count or compare.
    world_.log().SetSink([](const std::string&) {});
    // The stores go in before the component is created, so it has them from its first moment.
    world_.SetPrefs(plain_, secure_);
    inv_ = &world_.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    world_.Frame(kDt);
    ASSERT_EQ(PlayerInventory::Instance.get(), inv_);
  }

  // The stored text of an entry, to tell a rewrite (fresh IV) from no write at all.
  std::optional<std::string> StoredText(const std::string& name) {
    // Encoding one name has to give the same text each time, or this lookup would miss entries
    // that are there. An entry never written gives nullopt.
    return plain_->FindString(*secure_->EncodeKey(name));
  }

  // The order of these members matters: `secure_` is built from `plain_`, so `plain_` has to be
  // declared first.
  std::shared_ptr<MemoryPrefs> plain_ = std::make_shared<MemoryPrefs>();
  std::shared_ptr<EncryptedPrefs> secure_ = std::make_shared<EncryptedPrefs>(plain_, TestKey());
  World world_;
  PlayerInventory* inv_ = nullptr;
};

TEST_F(ProfileTest, NewProfileReadsItsDefaults) {
  PlayerInventory& p = *inv_;
  const std::pair<const char*, std::function<int()>> reads[] = {
      {"cash", [&] { return p.GetCash(); }},
      {"best score", [&] { return p.GetHeighestScore(); }},
      {"music", [&] { return p.GetMusicPrefs(); }},
      {"sound", [&] { return p.GetSoundsPrefs(); }},
      {"slow motion", [&] { return p.GetSlowMo(); }},
      {"post-processing", [&] { return p.GetHDMode(); }},
      {"language", [&] { return p.GetLanguageSelected(); }},
      {"language chosen", [&] { return int{p.IsLanguageSelected()}; }},
      {"last car", [&] { return p.GetLastSelectedCar(); }},
      {"rims", [&] { return p.GetCarRims(kCar); }},
      {"finish", [&] { return p.GetColorMaterial(kCar); }},
      {"finish saved", [&] { return int{p.IsMaterialSaved(kCar)}; }},
      {"colour applied", [&] { return int{p.IsColorApplied(kCar)}; }},
      {"owned", [&] { return int{p.IsCarBought(kCar)}; }},
      {"share claimed", [&] { return int{p.IsShareClaimed()}; }},
      {"rated", [&] { return int{p.IsRateDisplayed()}; }},
      {"promo count", [&] { return p.GetIncPromoCount(); }},
      {"has suspension", [&] { return int{p.HasCarSettings(PlayerInventory::Suspension, kCar)}; }},
  };
  // Matched to `reads` by position: 20 is the cash, the three ones are music, sound and slow
  // motion. The loop runs over the length of `reads`, so a row added there needs its value here
  // too, or the loop reads past the end.
  const int expected[] = {20, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < std::size(reads); ++i) EXPECT_EQ(reads[i].second(), expected[i]) << reads[i].first;
  EXPECT_EQ(p.GetCarSettings(PlayerInventory::Camber, kCar), 0.0f);
  EXPECT_EQ(p.GetColor(kCar), (Color{1, 1, 1, 1}));
  EXPECT_TRUE(plain_->All().empty()) << "reading must not write";
  EXPECT_EQ(p.InitialCoins, 20);
  EXPECT_EQ(p.CurrentHealthPoints, 0);
  EXPECT_EQ(p.CurrentHUDColor, (Color{0, 0, 0, 0}));
}

TEST_F(ProfileTest, CashMovesOnlyThroughUpdateCashAndAddFreeCoin) {
  // Nothing is stored yet, so the balance is the initial 20. A price equal to the balance can be
  // paid.
  EXPECT_TRUE(inv_->CanBuy(20));
  EXPECT_FALSE(inv_->CanBuy(21));
  EXPECT_EQ(inv_->UpdateCash(10000), 10020);
  EXPECT_EQ(inv_->UpdateCash(-20), 10000);
  EXPECT_EQ(inv_->GetCash(), 10000);
  EXPECT_EQ(world_.log().Count("UpdateCash"), 2u);
  EXPECT_EQ(inv_->UpdateCash(-10030), -30) << "no clamp at zero";
  // -30 + 50030 makes 50000, yet the balance reads 20000 after AddFreeCoin, so that call does not
  // add on top of what is there.
  inv_->UpdateCash(50030);
  inv_->AddFreeCoin();
  EXPECT_EQ(inv_->GetCash(), 20000);
  EXPECT_EQ(secure_->FindInt("TR_CKENC"), 20000);
}

TEST_F(ProfileTest, InitialCoinsSeedsUpdateAndCanBuyButGetCashDefaultsToTwenty) {
  inv_->InitialCoins = 100;
  EXPECT_TRUE(inv_->CanBuy(100));
  EXPECT_EQ(inv_->GetCash(), 20);
  // A change of 0 still writes: it starts from InitialCoins when no cash is stored and saves 100 +
  // 0. Only then does GetCash stop giving its own default of 20.
  EXPECT_EQ(inv_->UpdateCash(0), 100);
  EXPECT_EQ(inv_->GetCash(), 100);
}

TEST_F(ProfileTest, CashSaturatesAtTheIntRange) {
  // Covers both ends of the range. -1 + INT_MIN is one too low and is held at INT_MIN, 0 + INT_MIN
  // lands exactly on the limit, and INT_MIN + INT_MAX is a plain -1 that must not be clamped.
  const struct {
    int start, delta, want;
  } cases[] = {
      {INT_MAX - 5, 10, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN + 5, -10, INT_MIN},
      {-1, INT_MIN, INT_MIN},     {0, INT_MIN, INT_MIN},       {INT_MIN, INT_MAX, -1},
  };
  for (auto& c : cases) {
    // Written straight under the cash key, so each case begins at its exact start and not at the
    // result of the case before.
    secure_->SetInt("TR_CKENC", c.start);
    EXPECT_EQ(inv_->UpdateCash(c.delta), c.want) << c.start << " + " << c.delta;
    EXPECT_EQ(inv_->GetCash(), c.want);
  }
}

TEST_F(ProfileTest, BestScoreKeepsTheMaximumAndRewritesNothingOtherwise) {
  inv_->UpdateScore(100);
  auto stored = StoredText("TR_SKENC");
  inv_->UpdateScore(50);
  inv_->UpdateScore(100);
  EXPECT_EQ(inv_->GetHeighestScore(), 100);
  // The score alone would read 100 even if it had been saved again. Unchanged stored text shows
  // that neither the lower score nor the equal one caused a write.
  EXPECT_EQ(StoredText("TR_SKENC"), stored);
  inv_->UpdateScore(101);
  EXPECT_EQ(inv_->GetHeighestScore(), 101);
  inv_->UpdateScore(INT_MIN);
  EXPECT_EQ(inv_->GetHeighestScore(), 101);
}

TEST_F(ProfileTest, OwnershipByIdentifierAndByTemplateName) {
  // BuyCar adds "(Clone)" to the identifier it is given, while BuyCarwith_coin below takes the
  // full name as it is. IsCarBought adds nothing, so it has to be asked with the full name.
  inv_->BuyCar("CarA");
  EXPECT_TRUE(inv_->IsCarBought("CarA(Clone)"));
  EXPECT_FALSE(inv_->IsCarBought("CarA"));
  EXPECT_TRUE(secure_->HasKey("TR_WBKENCCarA(Clone)"));

  // Cleared so that the history compared below holds just the two lines of the next purchase, the
  // name and then the stored 1.
  world_.log().Clear();
  inv_->BuyCarwith_coin("CarB(Clone)");
  EXPECT_TRUE(inv_->IsCarBought("CarB(Clone)"));
  EXPECT_FALSE(inv_->IsCarBought("CarB(Clone)(Clone)"));
  EXPECT_EQ(world_.log().history(), (std::deque<std::string>{"CarB(Clone)", "1"}));

  secure_->SetInt("TR_WBKENCCarC(Clone)", 2);  // only exactly 1 means owned
  EXPECT_FALSE(inv_->IsCarBought("CarC(Clone)"));
}

TEST_F(ProfileTest, UnlockByVideosCountsDown) {
  // This read also writes: with no count stored it saves the default it was given, which is why
  // the later call with 5 still answers 3.
  EXPECT_EQ(inv_->GetRemainCarVideos(kCar, 3), 3);
  EXPECT_EQ(secure_->FindInt("TR_WKENC" + kCar), 3);
  EXPECT_EQ(inv_->GetRemainCarVideos(kCar, 5), 3) << "the default only seeds a missing count";
  EXPECT_EQ(inv_->UpdateCarVideos(kCar), 2);
  EXPECT_EQ(inv_->UpdateCarVideos(kCar), 1);
  EXPECT_EQ(inv_->UpdateCarVideos(kCar), 0);
  // A car with no count starts from 0, so one video gives -1: the count does not stop at zero. It
  // does stop at INT_MIN, as the last case shows, instead of wrapping round.
  EXPECT_EQ(inv_->UpdateCarVideos("Other(Clone)"), -1);
  secure_->SetInt("TR_WKENCLow(Clone)", INT_MIN);
  EXPECT_EQ(inv_->UpdateCarVideos("Low(Clone)"), INT_MIN);
}

TEST_F(ProfileTest, PaintIsStoredAsSixHexDigitsAndReadBackOpaque) {
  inv_->SetColor({1.0f, 0.5f, 0.0f, 0.3f}, kCar);
  // 0.5 * 255 is 127.5, which rounds to the even 128, or 80 in hex. Reading back therefore gives
  // 128/255 and not 0.5, and the alpha of 0.3 returns as 1.
  EXPECT_EQ(secure_->FindString(kCar + "TR_CC"), "FF8000");
  EXPECT_TRUE(inv_->IsColorApplied(kCar));
  EXPECT_FALSE(inv_->IsColorApplied("CarB(Clone)"));
  EXPECT_EQ(inv_->GetColor(kCar), (Color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
}

TEST(ColorText, ChannelsClampRoundHalfToEvenAndDropAlpha) {
  // Each channel is clamped to 0..1, multiplied by 255 and rounded: 0.25 gives 63.75 and so 64 (40
  // in hex), 0.75 gives 191.25 and so 191 (BF). NaN counts as 0, and the infinities go to the
  // nearer end.
  const std::pair<Color, const char*> toHex[] = {
      {{1, 0, 0, 1}, "FF0000"},
      {{0.5f, 0.5f, 0.5f, 0}, "808080"},
      {{0, 0, 0, 1}, "000000"},
      {{1, 1, 1, 0.5f}, "FFFFFF"},
      {{-1, 2, 0.25f, 1}, "00FF40"},
      {{0.75f, 1 / 255.0f, 0, 1}, "BF0100"},
      {{NAN, INFINITY, -INFINITY, 1}, "00FF00"},
  };
  for (auto& [c, hex] : toHex) EXPECT_EQ(ColorToHex(c), hex) << hex;
  // 0.3f is slightly more than 0.3, so its product with 255 lies just above 76.5 and rounds to 77.
  // Narrowed to a float first, the product would be exactly 76.5 and round to the even 76.
  EXPECT_EQ(ToColor32({0.5f, 0, 0, 0.3f}), (Color32{128, 0, 0, 77}));
  EXPECT_EQ(ColorToHex(Color32{0xAB, 0x0C, 0xFF, 0}), "AB0CFF");
}

TEST(ColorText, HexReadsEitherCaseAndRejectsOtherText) {
  EXPECT_EQ(HexToColor("FF8000"), (Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(HexToColor("ff8000"), HexToColor("FF8000"));
  EXPECT_EQ(HexToColor("000000"), (Color{0, 0, 0, 1}));
  // The last three have the right length of six, so a length check alone would let them through.
  // "-F8000" would also get past a number parser that accepts a sign.
  for (const char* bad : {"", "FF800", "FF80000", "GG0000", "FF 800", "#FF800", "-F8000"})
    EXPECT_EQ(HexToColor(bad), std::nullopt) << bad;
  for (const char* hex : {"00FF7F", "123456", "FEDCBA"}) EXPECT_EQ(ColorToHex(*HexToColor(hex)), hex);
}

TEST_F(ProfileTest, CarSettingsPickTheirKeyAndRejectOtherSelectors) {
  inv_->SetCarSettings(PlayerInventory::Suspension, kCar, 0.3f);
  inv_->SetCarSettings(PlayerInventory::Camber, kCar, -2.5f);
  EXPECT_EQ(secure_->FindFloat(kCar + "TR_CSS"), 0.3f);
  EXPECT_EQ(secure_->FindFloat(kCar + "TR_CSC"), -2.5f);
  EXPECT_EQ(inv_->GetCarSettings(PlayerInventory::Suspension, kCar), 0.3f);
  EXPECT_TRUE(inv_->HasCarSettings(PlayerInventory::Camber, kCar));
  EXPECT_FALSE(inv_->HasCarSettings(PlayerInventory::Camber, "CarB(Clone)"));

  // Counted before the bad selectors are tried, so that a setter writing under some stray key
  // would show up as an extra entry.
  size_t entries = plain_->All().size();
  for (auto selector : {PlayerInventory::none, static_cast<PlayerInventory::CarSettings>(7),
                        static_cast<PlayerInventory::CarSettings>(-1)}) {
    inv_->SetCarSettings(selector, kCar, 9.0f);
    // -1 marks a selector that is neither Suspension nor Camber. A valid selector with nothing
    // stored reads 0 instead.
    EXPECT_EQ(inv_->GetCarSettings(selector, kCar), -1.0f);
    EXPECT_FALSE(inv_->HasCarSettings(selector, kCar));
  }
  EXPECT_EQ(plain_->All().size(), entries);
}

TEST_F(ProfileTest, SettingsFlagsAndCountersRoundTrip) {
  PlayerInventory& p = *inv_;
  const struct {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
  } pairs[] = {
      {"music", [&](int v) { p.SetMusicPrefs(v); }, [&] { return p.GetMusicPrefs(); }},
      {"sound", [&](int v) { p.SetSoundPrefs(v); }, [&] { return p.GetSoundsPrefs(); }},
      {"hd", [&](int v) { p.SetHDMode(v); }, [&] { return p.GetHDMode(); }},
      {"slowmo", [&](int v) { p.SetSlowMo(v); }, [&] { return p.GetSlowMo(); }},
      {"last car", [&](int v) { p.SetLastSelectedCar(v); }, [&] { return p.GetLastSelectedCar(); }},
      {"language", [&](int v) { p.SetLanguage(v); }, [&] { return p.GetLanguageSelected(); }},
      {"rims", [&](int v) { p.SetCarRims(kCar, v); }, [&] { return p.GetCarRims(kCar); }},
      {"finish", [&](int v) { p.SetColorMaterial(kCar, v); }, [&] { return p.GetColorMaterial(kCar); }},
  };
  for (auto& pr : pairs) {
    // Values outside 0 and 1 must come back unchanged, even for the switches. The last one, -3,
    // stays stored, and the key checks after the loop rely on it.
    for (int v : {0, 1, 7, -3}) {
      pr.set(v);
      EXPECT_EQ(pr.get(), v) << pr.name;
    }
  }
  EXPECT_TRUE(p.IsLanguageSelected()) << "chosen, even as 0 (Arabic)";
  EXPECT_TRUE(p.IsMaterialSaved(kCar));
  EXPECT_EQ(secure_->FindInt(kCar + "TR_RIMS"), -3);
  EXPECT_EQ(secure_->FindInt("TR_LWKENC"), -3);

  p.ShareRewardClaimed();
  p.SetRateDone();
  EXPECT_TRUE(p.IsShareClaimed());
  EXPECT_TRUE(p.IsRateDisplayed());
  secure_->SetInt("TR_SCK", 2);
  secure_->SetInt("TR_RUENC", 2);
  EXPECT_FALSE(p.IsShareClaimed()) << "claimed means exactly 1";
  EXPECT_TRUE(p.IsRateDisplayed()) << "rated means not 0";

  // Despite its name this setter adds to the count: 0 + 1 + 4 gives 5, and adding INT_MAX to that
  // stops at INT_MAX.
  p.SetIncPromoCount(1);
  p.SetIncPromoCount(4);
  EXPECT_EQ(p.GetIncPromoCount(), 5);
  p.SetIncPromoCount(INT_MAX);
  EXPECT_EQ(p.GetIncPromoCount(), INT_MAX);
}

TEST_F(ProfileTest, EntriesThatDoNotDecodeOrHaveAnotherTypeFallBackToDefaults) {
  // A float under the cash key counts as no cash at all: GetCash gives its default, and UpdateCash
  // starts again from InitialCoins, 20 + 5.
  secure_->SetFloat("TR_CKENC", 500.0f);
  EXPECT_EQ(inv_->GetCash(), 20);
  EXPECT_EQ(inv_->UpdateCash(5), 25);
  // These go in through the plain store under the properly encoded name, so the lookup does find
  // an entry and it is the value that fails to decode.
  plain_->SetString(*secure_->EncodeKey("TR_MUSICENC"), "bm90IGEgdmFsdWU=!I");
  plain_->SetString(*secure_->EncodeKey("TR_LKENC"), "%%%!I");
  plain_->SetString(*secure_->EncodeKey(kCar + "TR_CC"), "garbage");
  EXPECT_EQ(inv_->GetMusicPrefs(), 1);
  EXPECT_FALSE(inv_->IsLanguageSelected());
  EXPECT_FALSE(inv_->IsColorApplied(kCar));
  EXPECT_EQ(inv_->GetColor(kCar), (Color{1, 1, 1, 1}));
  secure_->SetInt(kCar + "TR_CC", 0xFF0000);  // a colour stored with the wrong type
  EXPECT_EQ(inv_->GetColor(kCar), (Color{1, 1, 1, 1}));
  // A real string this time, decoded without trouble and six characters long, so only the check of
  // its digits can turn it down.
  secure_->SetString(kCar + "TR_CC", "nothex");
  EXPECT_EQ(inv_->GetColor(kCar), (Color{1, 1, 1, 1}));
}

TEST_F(ProfileTest, DeleteAllWipesTheStoreEvenOnADuplicate) {
  inv_->UpdateCash(5000);
  inv_->BuyCar("CarA");
  for (const char* k : {"Mode", "levelNo", "unlockedlevel"}) world_.prefs().SetInt(k, 3);

  Object& again = world_.CreateObject("PlayerInventory");
  // Switched off while the component is added, so that it cannot wake before DeleteAll is set.
  // Switching the object on again is what wakes it.
  again.SetActive(false);
  again.AddComponent<PlayerInventory>().DeleteAll = true;  // as authored, before it wakes
  again.SetActive(true);
  world_.Frame(kDt);

  EXPECT_EQ(PlayerInventory::Instance.get(), inv_);
  EXPECT_EQ(world_.FindObjectsOfType<PlayerInventory>().size(), 1u);
  EXPECT_EQ(inv_->GetCash(), 20);
  EXPECT_FALSE(inv_->IsCarBought("CarA(Clone)"));
  // These entries are in the plain store without encryption, so the wipe has to reach more than
  // the profile's own keys. A missing entry reads as 0 here.
  for (const char* k : {"Mode", "levelNo", "unlockedlevel"}) EXPECT_EQ(world_.prefs().GetInt(k), 0) << k;
}

TEST_F(ProfileTest, OneInstanceSurvivesSceneChangesUntilItIsDestroyed) {
  // Each load of this scene makes another PlayerInventory. The first one must stay the instance
  // and the newcomer must be gone.
  world_.scenes().Register("Garage",
                           [](World& w, Scene&) { w.CreateObject("PlayerInventory").AddComponent<PlayerInventory>(); });
  world_.scenes().LoadScene("Garage");
  world_.Frame(kDt);
  world_.Frame(kDt);
  EXPECT_EQ(PlayerInventory::Instance.get(), inv_);
  EXPECT_EQ(world_.FindObjectsOfType<PlayerInventory>().size(), 1u);

  world_.Destroy(inv_->object());
  world_.Frame(kDt);
  // `inv_` must not be used after the destroy; Instance is a handle that turns empty by itself.
  EXPECT_FALSE(PlayerInventory::Instance);
}

TEST(ProfileWithoutStore, ReadsDefaultsAndLogsInsteadOfCrashing) {
  World w;
  w.log().SetSink([](const std::string&) {});
  auto& p = w.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
  // The sum is still worked out, 20 + 100, but there is nowhere to keep it, so the next read is
  // back at 20.
  EXPECT_EQ(p.UpdateCash(100), 120);
  EXPECT_EQ(p.GetCash(), 20);
  EXPECT_EQ(p.GetRemainCarVideos(kCar, 3), 3);
  p.SetColor({1, 0, 0, 1}, kCar);
  EXPECT_FALSE(p.IsColorApplied(kCar));
  EXPECT_TRUE(w.log().Contains("error: PlayerInventory: no encrypting store plugged in"));
}

TEST(ProfileOnDisk, WritesOutliveTheProcessStore) {
  testing::TempDir dir;
  std::string error;
  // The store and the world are made anew in each run and end with it; only the directory is
  // shared. The second run can thus find 20 + 480 = 500 only on disk.
  for (int run = 0; run < 2; ++run) {
    auto store = Store::Open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    World w;
    w.log().SetSink([](const std::string&) {});
    w.SetPrefs(store->prefs(), store->secure());
    auto& p = w.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    if (run == 0) {
      p.UpdateCash(480);
      p.SetColor({0, 0, 1, 1}, kCar);
      p.SetCarSettings(PlayerInventory::Suspension, kCar, 0.15f);
    } else {
      EXPECT_EQ(p.GetCash(), 500);
      EXPECT_EQ(p.GetColor(kCar), (Color{0, 0, 1, 1}));
      EXPECT_EQ(p.GetCarSettings(PlayerInventory::Suspension, kCar), 0.15f);
    }
  }
}

TEST(ProfileKeys, EncryptedKeysAreRecognisedByTheirTableShape) {
  for (const char* k : {"TR_CKENC", "TR_PCENC1", "TR_SM", "TR_WBKENCCarA(Clone)", "TR_WKENCCarA(Clone)",
                        "CarA(Clone)TR_CC", "CarA(Clone)TR_CSC", "CarA(Clone)TR_RIMS"})
    EXPECT_TRUE(PlayerInventory::IsProfileKey(k)) << k;
  // Plain keys are refused because they are not encrypted. "TR_WBKENC" and "TR_CC" are refused
  // because they lack the car name their kind needs, and "TR_CKENCX" because a fixed key must
  // match to its end.
  for (const char* k : {"Mode", "levelNo", "unlockedlevel", "QualitySetting", "saved", "PolicyAgreed", "TR_WBKENC",
                        "TR_CC", "TR_CKENCX"})
    EXPECT_FALSE(PlayerInventory::IsProfileKey(k)) << k;
}

// The notice line: a store moved aside at start, then writes that did not land, which
// take over because they are happening now.
TEST_F(ProfileTest, StoreNoticeSaysWhatHappenedToTheSavedProfile) {
  EXPECT_EQ(inv_->StoreNotice(), "");
  // Set by hand, since a memory store has no file to move aside. The notice gives just the file
  // name, without its directory.
  plain_->status().movedAside = "/data/prefs.db.damaged-20260101-120000";
  EXPECT_NE(inv_->StoreNotice().find("kept as prefs.db.damaged-20260101-120000"), std::string::npos)
      << inv_->StoreNotice();
  plain_->status().failedWrites = 1;
  plain_->status().lastFailure = "the disk is full";
  EXPECT_EQ(inv_->StoreNotice(), "Progress could not be saved: the disk is full.");
}

// Every stored key has one table entry that PlayerInventory's key fields spell out.
TEST(ProfileKeys, TheTableHoldsEveryKeyOnceWithItsType) {
  std::set<std::string_view> texts;
  // insert reports false for a text already in the set, so two table entries sharing one text fail
  // here.
  for (const StoredKey* k : kStoredKeys) EXPECT_TRUE(texts.insert(k->text).second) << k->text;
  const std::tuple<std::string, KeyType, bool> expected[] = {
      {"TR_CKENC", KeyType::kInt, true},
      {"CarA(Clone)TR_CC", KeyType::kText, true},
      {"CarA(Clone)TR_CSS", KeyType::kFloat, true},
      {"TR_WBKENCCarA(Clone)", KeyType::kInt, true},
      {"Mode", KeyType::kInt, false},
      {"PolicyAgreed", KeyType::kInt, false},
  };
  for (auto& [name, type, encrypted] : expected) {
    auto found = FindStoredKeys(name);
    // Exactly one match is needed: with two, the type and the encryption of a stored name would
    // depend on which came first.
    ASSERT_EQ(found.size(), 1u) << name;
    EXPECT_EQ(found[0]->type(), type) << name;
    EXPECT_EQ(found[0]->encrypted, encrypted) << name;
  }
  // The car's name goes after the key text for ownership but before it for rims, so a name cannot
  // be built the same way for each per-car key.
  EXPECT_EQ(keys::kCarBought.Name("CarA(Clone)"), "TR_WBKENCCarA(Clone)");
  EXPECT_EQ(keys::kRims.Name("CarA(Clone)"), "CarA(Clone)TR_RIMS");
  // Made outside any world: its key fields and InitialCoins hold their values from construction
  // alone.
  PlayerInventory p;
  EXPECT_EQ(p.COINS_KEY, "TR_CKENC");
  EXPECT_EQ(p.TR_CAR_SETTING_CAMBER, "TR_CSC");
  EXPECT_EQ(p.InitialCoins, 20);
}

}  // namespace
}  // namespace tolvan
