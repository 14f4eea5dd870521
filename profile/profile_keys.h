#pragma once
// Every key the game keeps in the persistent store, declared once: its text, whether a
// car identifier goes before or after it, its type and absent value, and whether it is
// enciphered. The profile, `tolvan prefs` and the automation dump all read this table.
//
// To add a key: declare one `inline constexpr StoredKey` below (type and absent value
// are one field: the absent value's type is the key's type), add it to `kStoredKeys`,
// and read or write it through the helpers at the end (plain keys) or through
// PlayerInventory (enciphered keys). Stored profiles depend on the key texts exactly:
// never change one that has shipped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/prefs.h"

namespace tolvan {

enum class KeyType { kInt = 0, kFloat = 1, kText = 2 };

struct StoredKey {
  enum Shape { kExact, kBeforeCar, kAfterCar };  // "TR_WBKENC" + car, car + "TR_CC"
  std::string_view text;
  Shape shape;
  std::variant<int32_t, float, std::string_view> absent;  // also gives the type
  bool encrypted;
  std::string_view meaning;

  constexpr KeyType type() const { return static_cast<KeyType>(absent.index()); }
  constexpr int32_t absentInt() const { return std::get<int32_t>(absent); }
  // The stored key's name; `car` is used only by per-car keys.
  std::string Name(std::string_view car = {}) const;
  // Whether `name` is this key (for a per-car key: with a non-empty car identifier).
  bool Matches(std::string_view name) const;
};

namespace keys {

// The profile's own keys, enciphered.
inline constexpr StoredKey kCoins{"TR_CKENC", StoredKey::kExact, int32_t{20}, true, "cash balance"};
inline constexpr StoredKey kScore{"TR_SKENC", StoredKey::kExact, int32_t{0}, true, "best run score"};
inline constexpr StoredKey kCarBought{"TR_WBKENC", StoredKey::kBeforeCar, int32_t{0}, true, "1 = the car is owned"};
inline constexpr StoredKey kCarVideos{"TR_WKENC", StoredKey::kBeforeCar, int32_t{0}, true,
                                      "rewarded videos still to watch to unlock the car"};
inline constexpr StoredKey kLastCar{"TR_LWKENC", StoredKey::kExact, int32_t{0}, true,
                                    "position of the car last shown in the garage"};
inline constexpr StoredKey kLanguage{"TR_LKENC", StoredKey::kExact, int32_t{0}, true,
                                     "language: 0 Arabic, 1 English; present once chosen"};
inline constexpr StoredKey kMusic{"TR_MUSICENC", StoredKey::kExact, int32_t{1}, true, "music: 1 on, 0 off"};
inline constexpr StoredKey kSound{"TR_SOUNDENC", StoredKey::kExact, int32_t{1}, true, "sound: 1 on, 0 off"};
inline constexpr StoredKey kPostProcessing{"TR_HDENC", StoredKey::kExact, int32_t{0}, true,
                                           "post-processing effects: 1 on, 0 off"};
inline constexpr StoredKey kSlowMotion{"TR_SM", StoredKey::kExact, int32_t{1}, true,
                                       "slow-motion moments: 1 on, 0 off"};
inline constexpr StoredKey kShareClaimed{"TR_SCK", StoredKey::kExact, int32_t{0}, true,
                                         "1 = the first-share cash reward has been paid"};
inline constexpr StoredKey kRated{"TR_RUENC", StoredKey::kExact, int32_t{0}, true, "1 = the player has rated the game"};
inline constexpr StoredKey kPromoCount{"TR_PCENC1", StoredKey::kExact, int32_t{0}, true, "cross-promotion counter"};
inline constexpr StoredKey kPaint{"TR_CC", StoredKey::kAfterCar, std::string_view{}, true,
                                  "body paint, six upper-case hex digits RRGGBB"};
inline constexpr StoredKey kPaintFinish{"TR_CM", StoredKey::kAfterCar, int32_t{0}, true, "index of the paint finish"};
inline constexpr StoredKey kRims{"TR_RIMS", StoredKey::kAfterCar, int32_t{0}, true, "index of the rim in the rim list"};
inline constexpr StoredKey kSuspension{"TR_CSS", StoredKey::kAfterCar, 0.0f, true,
                                       "suspension distance of every wheel"};
inline constexpr StoredKey kCamber{"TR_CSC", StoredKey::kAfterCar, 0.0f, true, "camber of every wheel"};

// Plain keys other screens write straight to the store.
inline constexpr StoredKey kMode{"Mode", StoredKey::kExact, int32_t{0}, false,
                                 "game mode: 0 free drive with traffic, 1 drift levels"};
inline constexpr StoredKey kLevel{"levelNo", StoredKey::kExact, int32_t{0}, false, "current drift level, 0 to 9"};
inline constexpr StoredKey kUnlockedLevel{"unlockedlevel", StoredKey::kExact, int32_t{0}, false,
                                          "highest playable drift level"};
// Absent reads as Medium, the level the first main-menu start writes and the engine
// starts at.
inline constexpr StoredKey kQuality{"QualitySetting", StoredKey::kExact, int32_t{1}, false,
                                    "graphics quality level, 0 to 2"};
inline constexpr StoredKey kQualitySaved{"saved", StoredKey::kExact, int32_t{0}, false,
                                         "1 = the first-run quality default has been written"};
inline constexpr StoredKey kPolicyAgreed{"PolicyAgreed", StoredKey::kExact, int32_t{0}, false,
                                         "1 = the privacy policy has been accepted"};
// Our own plain key; -1 (absent) picks the input's default.
inline constexpr StoredKey kDriveAssist{"DriveAssist", StoredKey::kExact, int32_t{-1}, false,
                                        "driving assists: 0 off, 1 medium, 2 strong; absent: strong on touch "
                                        "buttons, off with a gamepad"};
inline constexpr StoredKey kDriftAngleReadout{"DriftAngleReadout", StoredKey::kExact, int32_t{1}, false,
                                              "drift-angle readout in the driving HUD: 1 on, 0 off"};

}  // namespace keys

inline constexpr const StoredKey* kStoredKeys[] = {
    &keys::kCoins,          &keys::kScore,
    &keys::kCarBought,      &keys::kCarVideos,
    &keys::kLastCar,        &keys::kLanguage,
    &keys::kMusic,          &keys::kSound,
    &keys::kPostProcessing, &keys::kSlowMotion,
    &keys::kShareClaimed,   &keys::kRated,
    &keys::kPromoCount,     &keys::kPaint,
    &keys::kPaintFinish,    &keys::kRims,
    &keys::kSuspension,     &keys::kCamber,
    &keys::kMode,           &keys::kLevel,
    &keys::kUnlockedLevel,  &keys::kQuality,
    &keys::kQualitySaved,   &keys::kPolicyAgreed,
    &keys::kDriveAssist,    &keys::kDriftAngleReadout,
};

// Every table entry a stored name matches (several only for a contrived name such as
// "TR_WBKENCxTR_CC"); empty for a name the game does not keep.
std::vector<const StoredKey*> FindStoredKeys(std::string_view name);
const char* KeyTypeName(KeyType t);

// The text as a value of `type`; nullopt (with `error` set) when it does not parse as one.
std::optional<PrefValue> ParseKeyValue(KeyType type, const std::string& text, std::string& error);

// Plain int keys, read with the table's absent value.
inline int32_t ReadPlain(const Prefs& p, const StoredKey& k) { return p.GetInt(std::string(k.text), k.absentInt()); }
inline void WritePlain(Prefs& p, const StoredKey& k, int32_t v) { p.SetInt(std::string(k.text), v); }

// One entry of the store as a reader should see it, with its table entry (null for a
// name the game does not keep). `value` is absent when it does not decode; `wrongType`
// marks a value stored with another type than its key's, which the game reads as absent.
struct ProfileEntry {
  std::string name;
  std::optional<PrefValue> value;
  bool encrypted = false;
  const StoredKey* key = nullptr;
  bool wrongType = false;
};
std::vector<ProfileEntry> ListProfile(const Prefs& store, const SecurePrefs* secure);

}  // namespace tolvan
