#pragma once
// Turns the car on show slowly about its vertical axis, on real time so that it keeps
// turning whatever the game's time scale.
#include "platform/runtime/world.h"

namespace tolvan {

class ShowCarTurntable : public Component {
 public:
  float degreesPerSecond = 12;
  void Update() override {
    transform().localRotation =
        Quat::AxisAngle({0, 1, 0}, degreesPerSecond * world().time().unscaledDeltaTime) * transform().localRotation;
  }
};

}  // namespace tolvan
