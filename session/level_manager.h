#pragma once
// The drift levels of a gameplay scene. So far only the car's start point per level
// index; the level flow (intro, checkpoints, traffic in free mode) comes later.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/singleton.h"

namespace tolvan {

class LEVELMANAGER : public Component {
 public:
  // The most recently created one; a reload replaces it.
  static inline InstanceSlot<LEVELMANAGER> instance;

  std::vector<ObjectRef> SpawnPoints;  // car start pose, by level index

  void Awake() override { instance = this; }
};

}  // namespace tolvan
