#pragma once
// The demo lap: the autopilot drives a car round the drift track, drifting the corners.
// Used by `--demo`, the lap test and the frame benchmark.
#include <cstdint>
#include <string>

#include "platform/runtime/world.h"

namespace tolvan {

struct DemoOptions {
  int carIndex = 1;  // into the car list
  int laps = 1;
  float timeLimit = 120;  // seconds of game time before giving up
  bool digital = false;   // the autopilot presses buttons, as a touch player does
};

struct DemoResult {
  bool completed = false;
  std::string car;
  int laps = 0;
  float lapTime = 0;  // seconds for all laps driven
  int frames = 0;
  int driftFrames = 0;  // frames more than 30° off the travel at 40 km/h or more
  float driftSeconds = 0;
  float longestDrift = 0;   // seconds of the longest unbroken drift
  float maxDriftAngle = 0;  // degrees, while at drift speed
  float topSpeed = 0;       // km/h
  int crashes = 0;
  uint64_t stateHash = 0;  // physics state at the end
};

// Builds what is missing (physics, the drift track in the active scene, the car
// templates, a follow camera), spawns the car at "CarPos" and runs frames of 1/60 s
// until the laps are done or the time is up.
DemoResult RunDemoLap(World& world, const DemoOptions& options = {});

// One line for the terminal.
std::string DescribeDemo(const DemoResult& r);

}  // namespace tolvan
