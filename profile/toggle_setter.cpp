/*
 * Waits 0.4 s after the start, then copies the stored setting to the toggle and the effects
 * object.
 */
#include "profile/toggle_setter.h"

#include "profile/player_inventory.h"
#include "profile/post_processing_switch.h"

namespace tolvan {

void ToggleSetter::Start() {
  world().log().Write("ToggleSetter");
  if (!SettingsToggleEffects) SettingsToggleEffects = GetComponent<Toggle>();
  Invoke(0.4f, [this] { DelayCheck(); });
}

void ToggleSetter::DelayCheck() {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  if (!profile) return;
  const int stored = profile->GetHDMode();
  // Must come before the apply call, which would switch the effects off for a stored 2.
  if (stored != 0 && stored != 1) return;
  if (Toggle* t = SettingsToggleEffects.get()) t->SetIsOnWithoutNotify(stored == 1);
  ApplyStoredPostProcessing(world());
}

}  // namespace tolvan
