#pragma once
// Drives a car along a closed path of points, and drifts it through the corners on
// purpose: a handbrake kick on entry, then counter-steer and throttle to hold the slide.
// Used by tests, benchmarks and the demo run. The car asks it for inputs every step
// while it is engaged or while World input's autopilot switch is on.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"
#include "platform/vehicle/car_inputs.h"

namespace tolvan {

class CarController;

// A path for autopilots placed in a map (the racing line).
class AutopilotPath : public Component {
 public:
  std::vector<Vec3> points;
  bool closed = true;
};

class Autopilot : public Component {
 public:
  bool engaged = false;      // drive this car even when World input's switch is off
  std::vector<Vec3> path;    // empty: the first AutopilotPath in the world
  bool drift = true;         // slide through corners rather than grip round them
  float cruiseSpeed = 95;    // km/h on straights
  float cornerSpeed = 62;    // km/h into a corner
  float lookAhead = 9;       // metres, plus a share of speed
  float cornerAngle = 28;    // degrees of path bend ahead that count as a corner
  float targetDriftAngle = 40;

  // Progress: laps completed since engaged, and the next path point.
  int laps() const { return laps_; }
  size_t nextPoint() const { return next_; }
  float lapProgress() const;  // 0..1 around the path
  void ResetProgress();

  // One step's inputs for `car`.
  CarInputs Drive(const CarController& car, float dt);

 private:
  const std::vector<Vec3>& Path() const;
  float BendAhead(size_t from, float metres) const;
  void Track(Vec3 pos);
  int laps_ = 0;
  size_t next_ = 0;
  size_t passed_ = 0;  // points passed this lap
  bool started_ = false;
  float kickTimer_ = 0;
  bool sliding_ = false;
  float slideTimer_ = 0;
};

}  // namespace tolvan
