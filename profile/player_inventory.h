#pragma once
// The player's profile: cash, best score, cars owned and each car's customisation,
// settings and menu flags. It keeps no copies: every operation reads or writes the
// encrypting layer at once. One long-lived instance, reached through `Instance`.
#include <optional>
#include <string>

#include "platform/runtime/singleton.h"
#include "profile/profile_keys.h"

namespace tolvan {

class PlayerInventory : public Component {
 public:
  // Fixed base type: callers pass any int as a selector, and only 0 and 1 pick a key.
  enum CarSettings : int { Suspension = 0, Camber = 1, none = 2 };

  static inline InstanceSlot<PlayerInventory> Instance;

  // Developer switch: a profile object created with it set wipes the whole store.
  bool DeleteAll = false;
  int InitialCoins = keys::kCoins.absentInt();
  // Session values of the chosen car, never stored.
  int CurrentHealthPoints = 0;
  Color CurrentHUDColor{0, 0, 0, 0};

  // Stored keys, from the key table (profile/profile_keys.h). Per-car keys: ownership
  // and videos are key + car, the customisation keys are car + key.
  std::string COINS_KEY{keys::kCoins.text};
  std::string SCORE_KEY{keys::kScore.text};
  std::string WEAPONS_BOUGHT_KEY{keys::kCarBought.text};
  std::string WEAPONS_KEY{keys::kCarVideos.text};
  std::string LAST_WEAPON_KEY{keys::kLastCar.text};
  std::string LANG_KEY{keys::kLanguage.text};
  std::string MUSIC_KEY{keys::kMusic.text};
  std::string SOUND_KEY{keys::kSound.text};
  std::string HDMode{keys::kPostProcessing.text};
  std::string TR_SLOWMO{keys::kSlowMotion.text};
  std::string SHARE_CLAIMED_KEY{keys::kShareClaimed.text};
  std::string RATE_US{keys::kRated.text};
  std::string PROMO_COUNT{keys::kPromoCount.text};
  std::string TR_COLOR{keys::kPaint.text};
  std::string TR_COLOR_MATERIAL{keys::kPaintFinish.text};
  std::string TR_RIMS{keys::kRims.text};
  std::string TR_CAR_SETTING_SUSPENSION{keys::kSuspension.text};
  std::string TR_CAR_SETTING_CAMBER{keys::kCamber.text};

  void Awake() override;
  void OnDestroy() override;

  // Cash saturates at the int range instead of wrapping.
  int UpdateCash(int value);
  int GetCash();
  bool CanBuy(int value);
  void AddFreeCoin();
  void UpdateScore(int value);
  int GetHeighestScore();

  void BuyCarwith_coin(const std::string& carName);
  void BuyCar(const std::string& carName);  // a template's name: marks its "(Clone)" copies
  bool IsCarBought(const std::string& car);
  int GetRemainCarVideos(const std::string& car, int defaultVideosCount);
  int UpdateCarVideos(const std::string& car);

  void SetLastSelectedCar(int index);
  int GetLastSelectedCar();
  void SetLanguage(int language);
  int GetLanguageSelected();
  bool IsLanguageSelected();
  void SetMusicPrefs(int on);
  int GetMusicPrefs();
  void SetSoundPrefs(int on);
  int GetSoundsPrefs();
  void SetHDMode(int on);
  int GetHDMode();
  void SetSlowMo(int on);
  int GetSlowMo();
  void ShareRewardClaimed();
  bool IsShareClaimed();
  void SetRateDone();
  bool IsRateDisplayed();
  void SetIncPromoCount(int value);
  int GetIncPromoCount();

  void SetColor(const Color& color, const std::string& car);
  Color GetColor(const std::string& car);  // opaque white when nothing readable is stored
  bool IsColorApplied(const std::string& car);
  void SetColorMaterial(const std::string& car, int index);
  int GetColorMaterial(const std::string& car);
  bool IsMaterialSaved(const std::string& car);
  void SetCarRims(const std::string& car, int rimIndex);
  int GetCarRims(const std::string& car);
  void SetCarSettings(CarSettings selector, const std::string& car, float value);
  float GetCarSettings(CarSettings selector, const std::string& car);
  bool HasCarSettings(CarSettings selector, const std::string& car);

  // Payouts. Each is one transaction of the store: all of it lands or none of it does,
  // and what it checks (ownership, cash, the flag) is read inside it. A payout that did
  // not land counts in the store's failed writes, so the player sees "Progress could not
  // be saved" (StoreNotice).
  enum class Purchase { kBought, kAlreadyOwned, kTooLittleCash, kNotSaved };
  // The car owned and its price taken together; a negative price is free.
  Purchase PurchaseCar(const std::string& car, int32_t price);
  // The run's result: the best score (when `score` beats it) and the run's cash.
  bool PayRunResult(int32_t score, int32_t cash);
  // The run's cash paid a second time (the double-cash video): true only once it landed.
  bool PayRunCashAgain(int32_t cash);
  // A drift level finished: the next level unlocked (never locking a later one again),
  // the level's reward and the run's cash paid and its score kept if it is the best.
  bool FinishLevel(int level, int32_t reward, int32_t score = 0, int32_t cash = 0);
  // One rewarded video watched for the car: its count started at `videosToUnlock` the
  // first time, one taken off, and the car owned when none are left. The videos still
  // to watch, or nullopt when it could not be saved.
  std::optional<int> PayCarVideo(const std::string& car, int videosToUnlock);
  enum class ShareReward { kPaid, kAlreadyPaid, kNotSaved };
  // The first-share reward and its flag together, paid once.
  ShareReward ClaimShareReward(int32_t reward);

  // The car's stored paint: absent when none is stored; `color` is empty for a stored
  // text that is not a colour.
  struct StoredPaint {
    bool stored = false;
    std::optional<Color> color;
  };
  StoredPaint FindPaint(const std::string& car);
  // Whether the car's video count has been started (GetRemainCarVideos starts it).
  bool HasCarVideos(const std::string& car);

  // True for a key the profile keeps in the encrypting layer (its own keys, the per-car
  // ones included), judged by the key table.
  static bool IsProfileKey(const std::string& key);

  // One line the player must read about their saved profile (a damaged store moved
  // aside at start, progress that could not be saved); empty when all is well. The main
  // menu shows it (ProfileNoticeLabel).
  std::string StoreNotice();

 private:
  // The encrypting layer, or null when the app plugged none in (then reads give their
  // defaults and writes are dropped with a log line).
  SecurePrefs* secure();
  int ReadInt(const std::string& key, int absent);
  void WriteInt(const std::string& key, int value);
  bool Has(const std::string& key);
  // Runs `writes` as one transaction over the profile's and the plain keys' store.
  bool Transaction(const std::function<void()>& writes);
  const std::string* SettingKey(CarSettings selector) const;
};

}  // namespace tolvan
