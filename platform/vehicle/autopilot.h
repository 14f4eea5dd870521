#pragma once
// Drives a car along a closed path of points, and drifts it through the corners on
// purpose: a handbrake kick on entry, then counter-steer and throttle to hold the slide.
// Used by tests, benchmarks and the demo run. The car asks it for inputs every step
// while it is engaged or while World input's autopilot switch is on.
//
// Among traffic it brakes for a body in its path ahead (an object tagged as in
// `yieldTo`), stops short of it, waits while it stays, and drives on once it has gone.
// Its grip mode (`drift` off) rounds a city loop's tight square junction corners at the
// speed their room allows instead of sliding them.
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"
#include "platform/vehicle/car_inputs.h"

namespace tolvan {

class CarController;

// A path for autopilots placed in a map (the racing line).
class AutopilotPath : public Component {
 public:
  std::vector<Vec3> points;
  bool closed = true;
  // A street loop with square junctions: an autopilot that takes this path grips round
  // its corners (drift off) rather than sliding them.
  bool grip = false;
};

class Autopilot : public Component {
 public:
  bool engaged = false;    // drive this car even when World input's switch is off
  std::vector<Vec3> path;  // empty: the first AutopilotPath in the world
  bool drift = true;       // slide through corners rather than grip round them (a grip path turns it off)
  // Drive with on/off buttons only (steer left/right, gas, brake, handbrake), as a
  // touch player does, instead of a stick and progressive pedals.
  bool digital = false;
  float cruiseSpeed = 100;    // km/h on straights
  float cornerGrip = 8.0f;    // m/s² of sideways pull planned for a corner: its speed
  float minCornerSpeed = 48;  // km/h; a slide needs drift speed
  float maxCornerSpeed = 75;  // km/h
  float braking = 6.5f;       // m/s² planned when slowing for a corner
  float kickTime = 0.3f;      // seconds of handbrake into a corner
  float slideBias = 0.25f;    // steering held into the bend through a slide (a deeper angle)
  float slideGain = 25;       // degrees of travel-direction error for full steering in a slide

  // Grip mode: a corner's speed from the arc it leaves room for. A sharp bend between two
  // long legs (a junction) is planned as an arc of at most gripCornerRadius.
  float gripAccel = 5.5f;         // m/s² of sideways pull planned in a corner
  float gripCornerRadius = 9.0f;  // metres
  float gripBraking = 4.0f;       // m/s² planned when slowing for a corner

  // Traffic: objects with one of these tags in the path ahead are braked for. A body
  // counts as in the path when its centre is within laneHalfWidth of the path; the car
  // stops with stopGap between the two centres, and follows a moving one headway further back.
  std::vector<std::string> yieldTo = {"Traffic"};
  float laneHalfWidth = 2.0f;  // metres
  float stopGap = 7.5f;        // metres
  float headway = 1.0f;        // seconds of the other's speed kept on top of stopGap
  float yieldBraking = 4.5f;   // m/s² planned when slowing for a body
  // Seconds stood behind a body that does not move off before backing away from it for
  // `backFor` seconds, nose swinging towards the path, then driving on regardless for
  // `pushFor`, as a driver out of patience would: a car waiting for this one to clear its
  // way (nose to nose in its lane) and this one waiting for it would otherwise stand for good.
  float patience = 12.0f;
  float backFor = 2.0f;
  float pushFor = 3.0f;
  // Metres along the path to the nearest body in the way, as seen at the last step;
  // negative when the way is clear.
  float blockedAt() const { return blockedAt_; }

  // Progress: laps completed since engaged, and the next path point.
  int laps() const { return laps_; }
  size_t nextPoint() const { return next_; }
  float lapProgress() const;  // 0..1 around the path
  bool sliding() const { return sliding_; }
  void ResetProgress();

  // One step's inputs for `car`.
  CarInputs Drive(const CarController& car, float dt);

 private:
  CarInputs Steer(const CarController& car, float dt);
  CarInputs Buttons(CarInputs analogue, float dt);
  const std::vector<Vec3>& Path();
  void Prepare();
  void Track(Vec3 pos);
  float CurvatureAt(size_t i) const;  // signed 1/m, smoothed, positive to the right
  Vec3 PointAhead(Vec3 pos, float metres) const;
  float GripCornerSpeed(size_t i) const;  // m/s
  // The speed that keeps stopGap to the nearest body in the way; a huge one when clear.
  float YieldSpeed(const CarController& car, Vec3 pos, float v, float dt);
  std::vector<float> seg_, curv_, turn_;  // per point: length to the next, curvature, turn (radians)
  std::vector<ObjectRef> others_;         // bodies that might be in the way
  float othersAge_ = 1e9f;                // seconds since others_ was gathered
  float blockedAt_ = -1;
  float waited_ = 0;   // seconds stood behind a body
  float pushing_ = 0;  // seconds left driving on regardless
  int laps_ = 0;
  size_t next_ = 0;
  size_t passed_ = 0;  // points passed this lap
  bool started_ = false;
  float kickTimer_ = 0;
  bool sliding_ = false;
  bool exiting_ = false;
  float into_ = 0;
  float stuckTimer_ = 0;                     // seconds crawling while trying to drive
  float reverseTimer_ = 0;                   // seconds left backing away from a wall
  int steerButton_ = 0;                      // digital mode: the steering button held, -1, 0 or 1
  int tapSide_ = 0;                          // the side being tapped
  float tapPhase_ = 0;                       // seconds into the current tap period
  float gasPhase_ = 0;                       // the same for the gas button
  static constexpr float kTapPeriod = 0.2f;  // seconds
  bool gasButton_ = false;
};

}  // namespace tolvan
