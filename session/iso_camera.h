#pragma once
// A chase camera at a fixed height: each frame it closes a share of the horizontal gap to
// a point offset from the player, playerVelocity ÷ maximumDistance of it per second.
#include "platform/runtime/component.h"

namespace tolvan {

class IsoCamera : public Component {
 public:
  ObjectRef player;
  float offsetX = -5, offsetZ = 0;  // metres from the player
  float maximumDistance = 2;
  float playerVelocity = 10;
  float movementX = 0, movementZ = 0;  // this frame's gap ÷ maximumDistance

  void LateUpdate() override;
};

}  // namespace tolvan
