#pragma once
// Keeps the world-space stats panel beside the car turned to the main camera, so it
// reads from any orbit angle.
#include "platform/runtime/world.h"

namespace tolvan {

class UISpecsLookAt : public Component {
 public:
  void Update() override;
};

}  // namespace tolvan
