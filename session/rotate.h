#pragma once
// Spins its object about the vertical at 100 degrees a second, keeping the pitch and roll
// it started with.
#include "platform/runtime/component.h"

namespace tolvan {

class Rotate : public Component {
 public:
  Vec3 angle;  // Euler angles in degrees: pitch, yaw, roll

  void Start() override;
  void Update() override;
};

}  // namespace tolvan
