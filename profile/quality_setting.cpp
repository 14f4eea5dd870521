/*
 * Carries the graphics level between the plain store and the device, reading the device back
 * because the level in use can differ from the one asked for.
 */
#include "profile/quality_setting.h"

#include <string>

#include "profile/profile_keys.h"

namespace tolvan {

void StoreFirstRunQuality(World& w) {
  if (ReadPlain(w.prefs(), keys::kQualitySaved) == 1) return;
  WritePlain(w.prefs(), keys::kQuality, keys::kQuality.absentInt());
  // Written after the level, since this flag makes later calls return early.
  WritePlain(w.prefs(), keys::kQualitySaved, 1);
}

void QualitySettingsManager(World& w, int x) {
  w.device().SetQualityLevel(x, true);
  WritePlain(w.prefs(), keys::kQuality, w.device().qualityLevel());
}

int ApplyStoredQuality(World& w) {
  const int stored = ReadPlain(w.prefs(), keys::kQuality);
  // With levels 0 to 2, a stored 7 is clamped to 2, logged, and 2 is returned.
  if (stored != w.device().qualityLevel()) w.device().SetQualityLevel(stored, true);
  const int applied = w.device().qualityLevel();
  // A damaged level is not rewritten here (the next choice stores one), but it is said.
  if (applied != stored) {
    const int top = static_cast<int>(w.device().qualityLevels().size()) - 1;
    w.log().Write("QualitySetting: the stored level " + std::to_string(stored) + " is outside 0.." +
                  std::to_string(top) + "; level " + std::to_string(applied) + " is used");
  }
  return applied;
}

}  // namespace tolvan
