#include "profile/quality_setting.h"

namespace tolvan {

void StoreFirstRunQuality(World& w) {
  if (w.prefs().GetInt(kQualitySavedKey, 0) == 1) return;
  w.prefs().SetInt(kQualitySettingKey, 1);
  w.prefs().SetInt(kQualitySavedKey, 1);
}

void QualitySettingsManager(World& w, int x) {
  w.device().SetQualityLevel(x, true);
  w.prefs().SetInt(kQualitySettingKey, w.device().qualityLevel());
}

int ApplyStoredQuality(World& w) {
  const int stored = w.prefs().GetInt(kQualitySettingKey, w.device().qualityLevel());
  if (stored != w.device().qualityLevel()) w.device().SetQualityLevel(stored, true);
  return w.device().qualityLevel();
}

}  // namespace tolvan
