#pragma once
// One step's driver controls of a car, whoever gives them (player, autopilot, code).

namespace tolvan {

struct CarInputs {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1; held at a standstill it reverses
  float steer = 0;     // -1 left .. 1 right
  bool handbrake = false;
  bool nitro = false;
};

}  // namespace tolvan
