/*
 * Reads and writes the player's profile, mostly as entries in the encrypting store, with no copy
 * cached here. The small accessors go through ReadInt, WriteInt and Has, which ask secure() for
 * the store; without one, reads give their default and writes only log an error. The grouped
 * operations, such as PurchaseCar and FinishLevel, run several accessors inside Transaction and
 * report whether the writes landed, so a caller should show a purchase or payout only after
 * checking the result.
 */
#include "profile/player_inventory.h"

#include <algorithm>
#include <limits>

#include "profile/color_text.h"

namespace tolvan {
namespace {

constexpr const char* kCloneSuffix = "(Clone)";

// Sums in 64 bits and clamps: 2147483000 + 1000 gives 2147483647 instead of overflowing. Callers
// pass int-sized amounts, so the 64-bit sum cannot overflow either.
int32_t SaturatingAdd(int32_t a, int64_t b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

}  // namespace

void PlayerInventory::Awake() {
  // The wipe comes first, also for a duplicate that is about to go.
  if (DeleteAll) {
    if (auto* s = secure()) s->DeleteAll();
    world().prefs().DeleteAll();  // plain keys too, should they live in another store
  }
  ClaimLongLivedInstance(Instance, this);
}

void PlayerInventory::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// May return null, and logs on each such call, so every user tests the pointer.
SecurePrefs* PlayerInventory::secure() {
  SecurePrefs* s = world().securePrefs();
  if (!s) world().log().Error("PlayerInventory: no encrypting store plugged in");
  return s;
}

int PlayerInventory::ReadInt(const std::string& key, int absent) {
  auto* s = secure();
  return s ? s->GetInt(key, absent) : absent;
}

void PlayerInventory::WriteInt(const std::string& key, int value) {
  if (auto* s = secure()) s->SetInt(key, value);
}

bool PlayerInventory::Has(const std::string& key) {
  auto* s = secure();
  return s && s->HasKey(key);
}

// A negative value spends. Nothing stops the balance at zero here, so a spender checks CanBuy
// first, as PurchaseCar does. With no stored balance the change is applied to InitialCoins.
int PlayerInventory::UpdateCash(int value) {
  int balance = SaturatingAdd(ReadInt(COINS_KEY, InitialCoins), value);
  WriteInt(COINS_KEY, balance);
  world().log().Write("UpdateCash");
  return balance;
}

int PlayerInventory::GetCash() { return ReadInt(COINS_KEY, keys::kCoins.absentInt()); }
bool PlayerInventory::CanBuy(int value) { return ReadInt(COINS_KEY, InitialCoins) >= value; }
// Replaces the balance, whatever it was, rather than adding to it.
void PlayerInventory::AddFreeCoin() { WriteInt(COINS_KEY, 20000); }

// Keeps the best score: an equal or lower value writes nothing.
void PlayerInventory::UpdateScore(int value) {
  if (value > ReadInt(SCORE_KEY, keys::kScore.absentInt())) WriteInt(SCORE_KEY, value);
}

int PlayerInventory::GetHeighestScore() { return ReadInt(SCORE_KEY, keys::kScore.absentInt()); }

// Only marks the car as owned; taking the cash is left to the caller.
void PlayerInventory::BuyCarwith_coin(const std::string& carName) {
  world().log().Write(carName);
  WriteInt(WEAPONS_BOUGHT_KEY + carName, 1);
  world().log().Write(std::to_string(ReadInt(WEAPONS_BOUGHT_KEY + carName, keys::kCarBought.absentInt())));
}

// The flag is stored under the suffixed name, so IsCarBought finds it when asked with the suffix,
// not with the bare name.
void PlayerInventory::BuyCar(const std::string& carName) {
  world().log().Write(carName);
  WriteInt(WEAPONS_BOUGHT_KEY + carName + kCloneSuffix, 1);
}

bool PlayerInventory::IsCarBought(const std::string& car) {
  return ReadInt(WEAPONS_BOUGHT_KEY + car, keys::kCarBought.absentInt()) == 1;
}

// Not a pure read: a missing count is stored as defaultVideosCount, and from then on the stored
// count wins over a changed default.
int PlayerInventory::GetRemainCarVideos(const std::string& car, int defaultVideosCount) {
  auto* s = secure();
  if (!s) return defaultVideosCount;
  // An entry that is unreadable as an int counts as never initialised.
  if (auto v = s->FindInt(WEAPONS_KEY + car)) return *v;
  s->SetInt(WEAPONS_KEY + car, defaultVideosCount);
  return defaultVideosCount;
}

// The count can go below zero, which is why PayCarVideo tests for zero or less.
int PlayerInventory::UpdateCarVideos(const std::string& car) {
  int count = SaturatingAdd(ReadInt(WEAPONS_KEY + car, keys::kCarVideos.absentInt()), -1);
  WriteInt(WEAPONS_KEY + car, count);
  return count;
}

void PlayerInventory::SetLastSelectedCar(int index) { WriteInt(LAST_WEAPON_KEY, index); }
int PlayerInventory::GetLastSelectedCar() { return ReadInt(LAST_WEAPON_KEY, keys::kLastCar.absentInt()); }
void PlayerInventory::SetLanguage(int language) { WriteInt(LANG_KEY, language); }
int PlayerInventory::GetLanguageSelected() { return ReadInt(LANG_KEY, keys::kLanguage.absentInt()); }
bool PlayerInventory::IsLanguageSelected() { return Has(LANG_KEY); }
void PlayerInventory::SetMusicPrefs(int on) { WriteInt(MUSIC_KEY, on); }
int PlayerInventory::GetMusicPrefs() { return ReadInt(MUSIC_KEY, keys::kMusic.absentInt()); }
void PlayerInventory::SetSoundPrefs(int on) { WriteInt(SOUND_KEY, on); }
int PlayerInventory::GetSoundsPrefs() { return ReadInt(SOUND_KEY, keys::kSound.absentInt()); }
void PlayerInventory::SetHDMode(int on) { WriteInt(HDMode, on); }
int PlayerInventory::GetHDMode() { return ReadInt(HDMode, keys::kPostProcessing.absentInt()); }
void PlayerInventory::SetSlowMo(int on) { WriteInt(TR_SLOWMO, on); }
int PlayerInventory::GetSlowMo() { return ReadInt(TR_SLOWMO, keys::kSlowMotion.absentInt()); }
void PlayerInventory::ShareRewardClaimed() { WriteInt(SHARE_CLAIMED_KEY, 1); }
bool PlayerInventory::IsShareClaimed() { return ReadInt(SHARE_CLAIMED_KEY, keys::kShareClaimed.absentInt()) == 1; }
void PlayerInventory::SetRateDone() { WriteInt(RATE_US, 1); }
// Any value other than 0 counts, unlike the share flag, which has to be exactly 1.
bool PlayerInventory::IsRateDisplayed() { return ReadInt(RATE_US, keys::kRated.absentInt()) != 0; }
// Adds `value` to the stored count; it does not replace it.
void PlayerInventory::SetIncPromoCount(int value) {
  WriteInt(PROMO_COUNT, SaturatingAdd(ReadInt(PROMO_COUNT, keys::kPromoCount.absentInt()), value));
}
int PlayerInventory::GetIncPromoCount() { return ReadInt(PROMO_COUNT, keys::kPromoCount.absentInt()); }

// Eight bits a channel and no alpha are kept, so GetColor can return a slightly different colour,
// and an opaque one.
void PlayerInventory::SetColor(const Color& color, const std::string& car) {
  if (auto* s = secure()) s->SetString(car + TR_COLOR, ColorToHex(color));
}

// No store, no entry and unreadable text all give opaque white; FindPaint tells damaged text from
// an absent entry.
Color PlayerInventory::GetColor(const std::string& car) {
  auto* s = secure();
  auto text = s ? s->FindString(car + TR_COLOR) : std::nullopt;
  auto c = text ? HexToColor(*text) : std::nullopt;
  return c.value_or(Color{1, 1, 1, 1});
}

bool PlayerInventory::IsColorApplied(const std::string& car) { return Has(car + TR_COLOR); }
void PlayerInventory::SetColorMaterial(const std::string& car, int index) { WriteInt(car + TR_COLOR_MATERIAL, index); }
int PlayerInventory::GetColorMaterial(const std::string& car) {
  return ReadInt(car + TR_COLOR_MATERIAL, keys::kPaintFinish.absentInt());
}
bool PlayerInventory::IsMaterialSaved(const std::string& car) { return Has(car + TR_COLOR_MATERIAL); }
void PlayerInventory::SetCarRims(const std::string& car, int rimIndex) { WriteInt(car + TR_RIMS, rimIndex); }
int PlayerInventory::GetCarRims(const std::string& car) { return ReadInt(car + TR_RIMS, keys::kRims.absentInt()); }

// Null for a selector other than the two handled here, so callers check before dereferencing.
const std::string* PlayerInventory::SettingKey(CarSettings selector) const {
  if (selector == Suspension) return &TR_CAR_SETTING_SUSPENSION;
  if (selector == Camber) return &TR_CAR_SETTING_CAMBER;
  return nullptr;
}

void PlayerInventory::SetCarSettings(CarSettings selector, const std::string& car, float value) {
  const std::string* key = SettingKey(selector);
  if (!key) return;
  if (auto* s = secure()) s->SetFloat(car + *key, value);
}

// An unhandled selector gives -1, a missing value 0. Since 0 can also be a stored value,
// HasCarSettings is the way to tell them apart.
float PlayerInventory::GetCarSettings(CarSettings selector, const std::string& car) {
  const std::string* key = SettingKey(selector);
  if (!key) return -1.0f;
  auto* s = secure();
  return s ? s->GetFloat(car + *key, 0.0f) : 0.0f;
}

bool PlayerInventory::HasCarSettings(CarSettings selector, const std::string& car) {
  const std::string* key = SettingKey(selector);
  return key && Has(car + *key);
}

// True only when both the encrypted and the plain transaction landed. Without an encrypting store
// `writes` is not run at all, so callers set a failure result beforehand.
bool PlayerInventory::Transaction(const std::function<void()>& writes) {
  SecurePrefs* s = secure();
  if (!s) return false;
  // The game keeps the plain keys in the store under the encrypting layer, so the inner
  // transaction is part of the outer one; a test world with two stores still gets both.
  bool plainLanded = true;
  // The inner result is kept in a variable because the lambda returns nothing to the outer
  // transaction.
  bool landed = s->Transaction([&] { plainLanded = world().prefs().Transaction(writes); });
  return landed && plainLanded;
}

PlayerInventory::Purchase PlayerInventory::PurchaseCar(const std::string& car, int32_t price) {
  // A negative price would make UpdateCash(-price) pay the player, and negating the lowest int32_t
  // would overflow.
  price = std::max(price, 0);
  Purchase result = Purchase::kNotSaved;
  bool landed = Transaction([&] {
    // Ownership is tested before cash, so a repeated purchase is not charged and is reported as
    // owned even when cash is short.
    if (IsCarBought(car)) {
      result = Purchase::kAlreadyOwned;
    } else if (!CanBuy(price)) {
      result = Purchase::kTooLittleCash;
    } else {
      BuyCarwith_coin(car);
      UpdateCash(-price);
      result = Purchase::kBought;
    }
  });
  // `result` was set before the outcome of the save was known, so it counts only if the
  // transaction landed.
  return landed ? result : Purchase::kNotSaved;
}

bool PlayerInventory::PayRunResult(int32_t score, int32_t cash) {
  return Transaction([&] {
    UpdateScore(score);
    UpdateCash(cash);
  });
}

bool PlayerInventory::PayRunCashAgain(int32_t cash) {
  return Transaction([&] { UpdateCash(cash); });
}

bool PlayerInventory::FinishLevel(int level, int32_t reward, int32_t score, int32_t cash) {
  return Transaction([&] {
    Prefs& p = world().prefs();
    // The maximum keeps a replay from locking later levels: with 7 stored, finishing level 3
    // compares 7 with 4 and keeps 7.
    WritePlain(p, keys::kUnlockedLevel, std::max(ReadPlain(p, keys::kUnlockedLevel), SaturatingAdd(level, 1)));
    // UpdateCash writes and logs even for 0, so empty amounts are skipped.
    if (reward != 0) UpdateCash(reward);
    if (cash != 0) UpdateCash(cash);
    if (score > 0) UpdateScore(score);
  });
}

std::optional<int> PlayerInventory::PayCarVideo(const std::string& car, int videosToUnlock) {
  int left = 0;
  bool landed = Transaction([&] {
    // Called for its side effect of storing the starting count. With 3 videos to unlock, the first
    // leaves 2, and the third leaves 0 and marks the car as owned.
    GetRemainCarVideos(car, videosToUnlock);
    left = UpdateCarVideos(car);
    if (left <= 0) BuyCarwith_coin(car);
  });
  // `left` was computed before the save, so it is withheld when the save failed.
  if (!landed) return std::nullopt;
  return left;
}

// The cash and the claimed flag go into one transaction, so they are saved together and a later
// claim gets kAlreadyPaid.
PlayerInventory::ShareReward PlayerInventory::ClaimShareReward(int32_t reward) {
  ShareReward result = ShareReward::kNotSaved;
  bool landed = Transaction([&] {
    if (IsShareClaimed()) {
      result = ShareReward::kAlreadyPaid;
      return;
    }
    UpdateCash(reward);
    ShareRewardClaimed();
    result = ShareReward::kPaid;
  });
  return landed ? result : ShareReward::kNotSaved;
}

// Three outcomes: an empty result for no store or no entry, true with a colour, and true without
// one when HexToColor rejects the text.
PlayerInventory::StoredPaint PlayerInventory::FindPaint(const std::string& car) {
  auto* s = secure();
  auto text = s ? s->FindString(keys::kPaint.Name(car)) : std::nullopt;
  if (!text) return {};
  return {true, HexToColor(*text)};
}

bool PlayerInventory::HasCarVideos(const std::string& car) { return Has(keys::kCarVideos.Name(car)); }

// A failed write takes precedence over a profile moved aside; an empty string means there is
// nothing to tell.
std::string PlayerInventory::StoreNotice() {
  const StoreStatus& st = world().prefs().status();
  if (st.failedWrites > 0) return "Progress could not be saved: " + st.lastFailure + ".";
  if (!st.movedAside.empty()) {
    // Keeps the part after the last slash: "a/b.txt" gives "b.txt". With no slash, npos + 1 wraps
    // to 0 and the whole name stays.
    std::string file = st.movedAside.substr(st.movedAside.find_last_of('/') + 1);
    return "Your saved profile was damaged: it was kept as " + file + " and a new one was started.";
  }
  return {};
}

// A key may match several stored-key entries; one encrypted match is enough.
bool PlayerInventory::IsProfileKey(const std::string& key) {
  for (const StoredKey* k : FindStoredKeys(key))
    if (k->encrypted) return true;
  return false;
}

}  // namespace tolvan
