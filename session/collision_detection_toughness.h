#pragma once
// On a scene object that damages the player's car whenever the car runs into it, in
// every mode and level (no speed or name test). Only the player's car counts.
#include "platform/runtime/component.h"

namespace tolvan {

class CollisionDetectionToughness : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override;
};

}  // namespace tolvan
