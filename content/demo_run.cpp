/*
 * Runs one car under the autopilot through a fixed-step loop and sums the drive up in a
 * DemoResult, which DescribeDemo turns into text. The set-up comes first because the loop reads
 * the spawned car's controller and autopilot after each world frame. Those readings feed the peaks
 * and drift counts, while crashes and the physics hash are read once, after the last frame.
 */
#include "content/demo_run.h"

#include <algorithm>
#include <cstdio>

#include "content/cars.h"
#include "content/maps/drift_track.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"

namespace tolvan {

DemoResult RunDemoLap(World& world, const DemoOptions& options) {
  DemoResult r;
  PhysicsWorld& physics = InstallPhysics(world);
  if (!world.Find("DriftTrack")) BuildDriftTrack(world, *world.scenes().GetActiveScene());
  std::vector<Object*> cars = BuildCarTemplates(world);
  // An index outside the list picks its nearest end: with 5 cars, 9 gives 4 and -1 gives 0. The
  // list must hold at least one car.
  int index = std::clamp(options.carIndex, 0, int(cars.size()) - 1);
  Object* start = world.Find("CarPos");
  Pose at = start ? start->transform().pose() : Pose{};
  Object& car = world.Instantiate(*cars[size_t(index)], at.position, at.rotation);
  r.car = car.name;
  auto* cc = car.GetComponent<CarController>();
  auto* ap = car.GetComponent<Autopilot>();
  if (!ap) ap = &car.AddComponent<Autopilot>();
  ap->engaged = true;
  ap->digital = options.digital;
  ap->ResetProgress();
  FollowCamera* cam = world.FindObjectOfType<FollowCamera>();
  if (!cam) {
    Object& co = world.CreateObject("GameplayCamera");
    co.AddComponent<Camera>().isMain = true;
    cam = &co.AddComponent<FollowCamera>();
  }
  cam->SetTarget(cc);

  const float dt = 1.0f / 60.0f;
  float run = 0;
  // The time limit becomes a frame count, so game time rather than the wall clock ends the run;
  // zero or less runs no frames.
  int limit = int(options.timeLimit / dt);
  while (r.frames < limit && ap->laps() < options.laps) {
    world.Frame(dt);
    ++r.frames;
    float kmh = cc->speed();
    float angle = cc->DriftAngle();
    r.topSpeed = std::max(r.topSpeed, kmh);
    if (kmh >= 40.0f && angle > 30.0f) {
      ++r.driftFrames;
      run += dt;
      r.longestDrift = std::max(r.longestDrift, run);
      r.maxDriftAngle = std::max(r.maxDriftAngle, angle);
    } else {
      // One frame short of either threshold ends the streak: 90 drifting frames, a break, then 30
      // more give longestDrift 1.5 s but driftSeconds 2 s.
      run = 0;
    }
  }
  r.laps = ap->laps();
  r.completed = r.laps >= options.laps;
  r.lapTime = float(r.frames) * dt;
  r.driftSeconds = float(r.driftFrames) * dt;
  r.crashes = cc->crashCount();
  r.stateHash = physics.StateHash();
  return r;
}

std::string DescribeDemo(const DemoResult& r) {
  char buf[320];
  // A line over 319 characters is cut to fit the buffer.
  std::snprintf(buf, sizeof buf,
                "demo: %s %s %d lap(s) in %.1f s, drifting %.1f s (longest %.1f s, up to %.0f deg), top speed %.0f "
                "km/h, %d hit(s), state %016llx",
                r.car.c_str(), r.completed ? "completed" : "did not complete", r.laps, r.lapTime, r.driftSeconds,
                r.longestDrift, r.maxDriftAngle, r.topSpeed, r.crashes, static_cast<unsigned long long>(r.stateHash));
  return buf;
}

}  // namespace tolvan
