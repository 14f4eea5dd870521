// The autopilot among traffic: it stops short of a car in its way, waits, and drives on
// once the way is clear; and its grip mode rounds a block's square corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/autopilot.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

// A closed path: up the x = 0 line for 1.5 km and back down x = 30, a point every 20 m.
std::vector<Vec3> LongLoop() {
  std::vector<Vec3> p;
  for (float z = -20; z <= 1500; z += 20) p.push_back({0, 0, z});
  for (float z = 1500; z >= -20; z -= 20) p.push_back({30, 0, z});
  return p;
}

// A parked car's body: what the autopilot must not drive into.
Object& ParkedCar(World& w, Vec3 at) {
  Object& o = w.CreateObject("TrafficCar");
  o.tag = "Traffic";
  o.transform().SetPosition(at);
  o.AddComponent<BoxCollider>().size = {1.8f, 1.4f, 4.4f};
  o.AddComponent<Rigidbody>().mass = 1200;
  return o;
}

Autopilot& Engage(CarController& car, std::vector<Vec3> path, float kmh) {
  // The car templates carry one, for the world's autopilot switch.
  Autopilot* found = car.GetComponent<Autopilot>();
  Autopilot& ap = found ? *found : car.object().AddComponent<Autopilot>();
  ap.engaged = true;
  ap.drift = false;
  ap.cruiseSpeed = kmh;
  ap.path = std::move(path);
  return ap;
}

TEST(AutopilotAmongTraffic, StopsShortOfACarInItsWayWaitsAndGoesOnOnceItMoves) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  Autopilot& ap = Engage(car, LongLoop(), 60);
  Object& oncoming = ParkedCar(f.world, {3.6f, 0.7f, 90});  // the next lane: not in the way
  Object& parked = ParkedCar(f.world, {0, 0.7f, 220});
  auto z = [&] { return car.transform().position().z; };

  float passingSpeed = 0;
  for (int i = 0; i < 60 * 30 && z() < 90; ++i) f.Frames(1);
  passingSpeed = car.speed();
  EXPECT_GT(passingSpeed, 45.0f) << "slowed for a car in the next lane";

  // Up to the parked car and stopped there for three seconds.
  float stillFor = 0;
  for (int i = 0; i < 60 * 40 && stillFor < 3; ++i) {
    f.Frames(1);
    stillFor = car.speed() < 0.5f ? stillFor + 1.0f / 60 : 0;
  }
  ASSERT_GE(stillFor, 3.0f) << "never stopped; at z " << z();
  EXPECT_LT(z(), 220 - 4.6f) << "no contact";
  EXPECT_GT(z(), 220 - 12.0f) << "stops close behind, not far back";
  EXPECT_EQ(car.crashCount(), 0);
  EXPECT_GT(ap.blockedAt(), 0.0f);

  // It waits: no creeping on, no backing away.
  const float waitedAt = z();
  f.Seconds(6);
  EXPECT_NEAR(z(), waitedAt, 0.3f);
  EXPECT_NEAR(parked.transform().position().z, 220, 0.05f);

  // The car ahead pulls out of the way: it drives on past the spot.
  parked.transform().SetPosition({-40, 0.7f, 220});
  for (int i = 0; i < 60 * 15 && z() < 260; ++i) f.Frames(1);
  EXPECT_GT(z(), 260.0f);
  EXPECT_LT(ap.blockedAt(), 0.0f);
  EXPECT_EQ(car.crashCount(), 0);
  (void)oncoming;
}

TEST(AutopilotAmongTraffic, FollowsAMovingCarAtAGapWithoutHittingIt) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  Engage(car, LongLoop(), 80);
  Object& lead = ParkedCar(f.world, {0, 0.7f, 60});
  auto& body = *lead.GetComponent<Rigidbody>();
  const float leadSpeed = 30 / 3.6f;  // held by the test
  float minGap = 1e9f;
  for (int i = 0; i < 60 * 40; ++i) {
    body.SetVelocity({0, body.velocity().y, leadSpeed});
    f.Frames(1);
    Vec3 at = lead.transform().position();
    minGap = std::min(minGap, at.z - car.transform().position().z);
  }
  Autopilot& ap = *car.GetComponent<Autopilot>();
  EXPECT_GT(minGap, ap.stopGap - 1.0f);
  EXPECT_EQ(car.crashCount(), 0);
  EXPECT_NEAR(car.speed(), 30.0f, 3.0f) << "keeps pace behind it";
  EXPECT_NEAR(ap.blockedAt(), ap.stopGap + ap.headway * leadSpeed, 2.0f) << "at its time gap";
}

// Distance from a point to a closed polyline, on the ground.
float OffPath(const std::vector<Vec3>& p, Vec3 at) {
  float best = 1e9f;
  for (size_t i = 0; i < p.size(); ++i) {
    Vec3 a = p[i], b = p[(i + 1) % p.size()];
    Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{at.x - a.x, 0, at.z - a.z};
    float t = std::clamp(Dot(ap, ab) / std::max(Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    best = std::min(best, (ap - ab * t).Length());
  }
  return best;
}

TEST(AutopilotGripMode, RoundsABlocksSquareCornersWithoutSlidingOrRunningWide) {
  // A city block 90 m by 60 m, a point every 10 m along each side: four square junctions.
  std::vector<Vec3> block;
  for (float z = 0; z < 90; z += 10) block.push_back({0, 0, z});
  for (float x = 0; x < 60; x += 10) block.push_back({x, 0, 90});
  for (float z = 90; z > 0; z -= 10) block.push_back({60, 0, z});
  for (float x = 60; x > 0; x -= 10) block.push_back({x, 0, 0});
  for (int index : {0, 1, 2}) {
    SCOPED_TRACE("car " + std::to_string(index));
    VehicleFixture f;
    CarController& car = f.Spawn(index, {0, 0.3f, 20});
    Autopilot& ap = Engage(car, {}, 60);
    // The map's loop, marked as a street loop: taking it turns the autopilot's drifting off.
    ap.drift = true;
    auto& loop = f.world.CreateObject("RacingLine").AddComponent<AutopilotPath>();
    loop.points = block;
    loop.grip = true;
    float worstSlip = 0, worstOff = 0, top = 0;
    for (int i = 0; i < 60 * 90 && ap.laps() < 2; ++i) {
      f.Frames(1);
      if (car.speed() > 25) worstSlip = std::max(worstSlip, std::fabs(car.SlipAngle()));
      worstOff = std::max(worstOff, OffPath(block, car.transform().position()));
      top = std::max(top, car.speed());
    }
    EXPECT_EQ(ap.laps(), 2);
    EXPECT_FALSE(ap.drift);
    EXPECT_LT(worstSlip, 10.0f) << "gripping, not drifting";
    EXPECT_LT(worstOff, 3.0f) << "stays in the junction, off the pavement";
    EXPECT_GT(top, 40.0f) << "picks up speed on the straights";
  }
}

}  // namespace
}  // namespace tolvan
