#pragma once
// Cycles one material of its object through random colours, three seconds each: the
// main colour glides in a straight line to each target and the emission jumps to it.
#include <random>

#include "platform/runtime/world.h"

namespace tolvan {

class colorchanger : public Component {
 public:
  float timeLeft = 0;
  Color targetColor{0, 0, 0, 0};
  int x = 0;  // which of the object's materials
  uint32_t seed = 7;

  void Update() override;

 private:
  std::mt19937 rng_{seed};
};

}  // namespace tolvan
