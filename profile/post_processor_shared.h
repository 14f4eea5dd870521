#pragma once
// Marks the long-lived object that carries the post-processing effects; the garage
// switches that object on and off, and the state holds in every later scene.
#include "platform/runtime/singleton.h"

namespace tolvan {

class PostProcessorShared : public Component {
 public:
  static inline InstanceSlot<PostProcessorShared> Instance;
  void Awake() override { ClaimLongLivedInstance(Instance, this); }
};

}  // namespace tolvan
