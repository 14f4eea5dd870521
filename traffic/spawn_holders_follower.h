#pragma once
// Keeps its object, and the spawn stations under it, level with the player's car along the
// road: every frame it goes to x = 0, height 0 and the car's world z. Without a car it stays.
#include "platform/runtime/world.h"

namespace tolvan {

class SpawnHoldersFollower : public Component {
 public:
  Vec3 assignedPos;

  void Update() override;
};

}  // namespace tolvan
