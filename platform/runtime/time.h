#pragma once
// The game clock. Values are those at the start of the current frame.
#include <cstdint>

namespace tolvan {

struct Time {
  float deltaTime = 0;                   // scaled frame time, seconds
  float unscaledDeltaTime = 0;           // real frame time, seconds
  double time = 0;                       // scaled time since start
  double unscaledTime = 0;               // real time since start ("realtime since startup")
  float timeScale = 1;                   // 0 pauses, 0.1 is slow motion
  float fixedDeltaTime = 1.0f / 120.0f;  // length of the current physics step
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace tolvan
