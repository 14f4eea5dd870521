#pragma once
// Brings the garage's post-processing toggle in line with the stored setting 0.4 s after
// the garage opens. The toggle is set without running its handlers, and the effects
// object follows the stored value, so a visit never rewrites the setting.
#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class ToggleSetter : public Component {
 public:
  Ref<Toggle> SettingsToggleEffects;  // none: the toggle on this object

  void Start() override;
  // Stored 0: toggle off; 1: on; any other value: the toggle is left as it is.
  void DelayCheck();
};

}  // namespace tolvan
