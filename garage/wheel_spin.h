#pragma once
// Turns its object about its own X axis: display wheels and rims that spin on a stand.
#include "platform/runtime/world.h"

namespace tolvan {

class WheelSpin : public Component {
 public:
  float SpinSpeed = 200;  // degrees per second
  void Update() override {
    Transform& t = transform();
    t.localRotation = (t.localRotation * Quat::AxisAngle({1, 0, 0}, SpinSpeed * world().time().deltaTime)).Normalized();
  }
};

}  // namespace tolvan
