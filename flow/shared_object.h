#pragma once
// The garage's choices that the gameplay scene reads: which car, and its wheel
// settings. Lives for the whole app run.
#include "platform/runtime/singleton.h"

namespace tolvan {

class SharedObject : public Component {
 public:
  static inline InstanceSlot<SharedObject> Instance;

  int CarIndex = 0;
  float CarSuspension = 0;
  float CarCamber = 0;
  int CarRimsIndex = 0;

  void Awake() override { ClaimLongLivedInstance(Instance, this); }
};

}  // namespace tolvan
