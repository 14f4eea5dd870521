#pragma once
// The player car's health bar in a gameplay scene. Hits, the wreck and the second
// chance's repair come with the damage rules.
#include "platform/runtime/singleton.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class HealthManager : public Component {
 public:
  static inline InstanceSlot<HealthManager> Instance;

  Ref<Image> HealthBarFiller;  // full is 1

  void Awake() override { ClaimInstance(Instance, this); }
};

}  // namespace tolvan
