#pragma once
// The run's controller in a gameplay scene. Its object also carries the scene's car
// list (CarsHolder) and rim list (RimsHolder), which the scene set-up reads. The run
// itself (pause, wreck, results) is added with the run's rules.
#include "platform/runtime/singleton.h"

namespace tolvan {

class MiniGameController : public Component {
 public:
  static inline InstanceSlot<MiniGameController> Instance;
  void Awake() override { ClaimInstance(Instance, this); }
};

}  // namespace tolvan
