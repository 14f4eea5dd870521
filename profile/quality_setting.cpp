#include "profile/quality_setting.h"

#include "profile/profile_keys.h"

namespace tolvan {

void StoreFirstRunQuality(World& w) {
  if (ReadPlain(w.prefs(), keys::kQualitySaved) == 1) return;
  WritePlain(w.prefs(), keys::kQuality, keys::kQuality.absentInt());
  WritePlain(w.prefs(), keys::kQualitySaved, 1);
}

void QualitySettingsManager(World& w, int x) {
  w.device().SetQualityLevel(x, true);
  WritePlain(w.prefs(), keys::kQuality, w.device().qualityLevel());
}

int ApplyStoredQuality(World& w) {
  const int stored = ReadPlain(w.prefs(), keys::kQuality);
  if (stored != w.device().qualityLevel()) w.device().SetQualityLevel(stored, true);
  return w.device().qualityLevel();
}

}  // namespace tolvan
