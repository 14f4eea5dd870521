#include <gtest/gtest.h>

#include <cmath>

#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

class EveryCar : public ::testing::TestWithParam<int> {};

TEST_P(EveryCar, ReachesItsTopSpeedOnAStraightAndHoldsIt) {
  VehicleFixture f;
  CarController& car = f.Spawn(GetParam());
  f.world.input().SetHeld(Control::Gas, true);
  f.Seconds(40);
  // Drag meets the engine's power below the limiter, which only guards above it.
  float settled = car.speed(), peak = 0;
  for (int i = 0; i < 120; ++i) {
    f.Frames(1);
    peak = std::max(peak, car.speed());
  }
  EXPECT_GT(settled, 150.0f);
  EXPECT_LT(peak, settled + 1.0f);
  EXPECT_LT(peak, car.topSpeed);
  EXPECT_GE(car.currentGear(), 4);
  // Straight and level all the way: within a few metres over 1.5 km, the nose true.
  EXPECT_NEAR(car.transform().position().x, 0.0f, 10.0f);
  EXPECT_LT(std::fabs(car.transform().forward().x), 0.01f);
  EXPECT_GT(car.transform().up().y, 0.99f);
}

TEST_P(EveryCar, StopsUnderBrakingInAStraightLine) {
  VehicleFixture f;
  CarController& car = f.Spawn(GetParam());
  f.SpeedUpTo(car, 100);
  Vec3 from = car.transform().position();
  f.world.input().SetHeld(Control::Brake, true);
  int frames = 0;
  while (car.speed() > 0.5f && frames < 600) {
    f.Frames(1);
    ++frames;
  }
  Vec3 to = car.transform().position();
  EXPECT_LT(frames, 4 * 60);
  EXPECT_LT(to.z - from.z, 55.0f);
  EXPECT_NEAR(to.x, from.x, 1.0f);
  // Brake held at a standstill backs the car away.
  f.Seconds(2);
  EXPECT_EQ(car.currentGear(), -1);
  EXPECT_LT(car.forwardSpeed(), -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cars, EveryCar, ::testing::Values(0, 1, 2, 3, 4));

TEST(Driving, SpeedIsBodySpeedInKilometresPerHour) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  f.Frames(30);
  car.rigidbody()->SetVelocity({3, 0, 4});
  EXPECT_FLOAT_EQ(car.speed(), 18.0f);
}

TEST(Driving, CanControlOffIgnoresThePlayerAndOnRestoresIt) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  car.canControl = false;
  f.world.input().SetHeld(Control::Gas, true);
  f.Seconds(2);
  EXPECT_LT(car.speed(), 1.0f);
  car.canControl = true;
  f.Seconds(2);
  EXPECT_GT(car.speed(), 25.0f);
}

TEST(Driving, TimedHoldFromTheAutomationDrivesForItsSpan) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  f.Frames(10);
  f.world.input().HoldFor(Control::Gas, 2.0);
  f.Seconds(2);
  float atRelease = car.speed();
  EXPECT_GT(atRelease, 30.0f);
  f.Seconds(2);
  EXPECT_LT(car.speed(), atRelease);  // coasting
}

TEST(Driving, NitroSpendsWhileHeldPushesHarderAndRefills) {
  auto speedAfter = [](bool nitro, float* amount) {
    VehicleFixture f;
    CarController& car = f.Spawn();
    f.Frames(10);
    f.world.input().SetHeld(Control::Gas, true);
    f.world.input().SetHeld(Control::Nitro, nitro);
    f.Seconds(3);
    if (amount) *amount = car.nitroAmount;
    if (nitro) {
      EXPECT_TRUE(car.nitroRunning());
    }
    float v = car.speed();
    f.world.input().SetHeld(Control::Nitro, false);
    f.Seconds(2);
    if (amount) {
      EXPECT_NEAR(car.nitroAmount, *amount + 2 * car.nitroRefillRate, 0.5f);
    }
    return v;
  };
  float left = 0;
  float with = speedAfter(true, &left);
  float without = speedAfter(false, nullptr);
  EXPECT_GT(with, without + 10.0f);
  EXPECT_NEAR(left, 100.0f - 3 * CarController().nitroBurnRate, 1.0f);
}

TEST(Driving, NitroRunsOutAndStaysWithinItsRange) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  car.nitroAmount = 10;
  f.world.input().SetHeld(Control::Nitro, true);
  f.Seconds(1);
  EXPECT_FLOAT_EQ(car.nitroAmount, 0.0f);
  EXPECT_FALSE(car.nitroRunning());
  f.world.input().SetHeld(Control::Nitro, false);
  car.nitroAmount = 99;
  f.Seconds(2);
  EXPECT_FLOAT_EQ(car.nitroAmount, 100.0f);
}

TEST(Driving, SlowMotionKeepsTheCarMovingSmoothly) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  f.SpeedUpTo(car, 80);
  float before = car.speed();
  float z0 = car.transform().position().z;
  f.world.time().timeScale = 0.1f;
  f.Seconds(1);
  // A second of real time is a tenth of a second of game time: about 2.2 m at 80 km/h.
  EXPECT_NEAR(car.transform().position().z - z0, before / 3.6f * 0.1f, 0.4f);
  EXPECT_NEAR(car.speed(), before, 2.0f);
  EXPECT_GT(car.transform().up().y, 0.99f);
}

TEST(Driving, HandbrakeKickThenHeldSlideAtDriftSpeed) {
  // The phone's digital controls: handbrake and right to break traction, then tap
  // counter-steer whenever the slide grows past 45°.
  VehicleFixture f;
  CarController& car = f.Spawn(1, {0, 0.3f, 100});
  f.SpeedUpTo(car, 70);
  Input& in = f.world.input();
  in.SetHeld(Control::Gas, true);
  in.SetHeld(Control::Right, true);
  in.SetHeld(Control::Handbrake, true);
  f.Frames(20);
  in.SetHeld(Control::Handbrake, false);
  int drifting = 0;
  float maxAngle = 0, minSpeed = 1e9f, maxSpeed = 0;
  for (int i = 0; i < 6 * 60; ++i) {
    // Holds the turn, lets the steering go once the slide is big and catches it off the
    // gas once it is too big (a press the other way on the gas asks to switch sides).
    float a = car.DriftAngle();
    in.SetHeld(Control::Left, a > 62);
    in.SetHeld(Control::Right, a < 52);
    in.SetHeld(Control::Gas, a <= 62);
    f.Frames(1);
    if (i < 60) continue;  // settling into the slide
    drifting += car.DriftAngle() > 30 && car.speed() >= 40;
    maxAngle = std::max(maxAngle, car.DriftAngle());
    minSpeed = std::min(minSpeed, car.speed());
    maxSpeed = std::max(maxSpeed, car.speed());
  }
  EXPECT_GT(drifting, 5 * 60 * 9 / 10);  // held for nearly all of five seconds
  EXPECT_LT(maxAngle, 60.0f);
  EXPECT_GT(minSpeed, 40.0f);
  EXPECT_LT(maxSpeed, 100.0f);
}

TEST(Driving, WreckedCarLosesItsWheelsAndSlidesToAHalt) {
  // What the game does on a wreck: wheel holder off, heavy drag on.
  VehicleFixture f;
  CarController& car = f.Spawn();
  f.SpeedUpTo(car, 90);
  car.object().transform().Find("WheelColliders")->object().SetActive(false);
  car.rigidbody()->drag = 1.5f;
  f.Seconds(4);
  EXPECT_LT(car.speed(), 3.0f);
  EXPECT_LT(car.transform().position().y, -0.1f);  // down on its belly
  EXPECT_GT(car.transform().up().y, 0.9f);         // not rolled over
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

// The front axle's share of the wheel loads, this frame.
float FrontShare(const CarController& car) {
  float front = 0, all = 0;
  for (auto& w : car.wheels) {
    WheelHit hit;
    if (!w->wheelCollider()->GetGroundHit(hit)) continue;
    all += hit.force;
    front += w->isFront ? hit.force : 0.0f;
  }
  return all > 0 ? front / all : 0.0f;
}

TEST_P(EveryCar, HardBrakingLoadsTheFrontAxleAsARealCarDoes) {
  VehicleFixture f;
  CarController& car = f.Spawn(GetParam());
  f.SpeedUpTo(car, 60);
  f.Seconds(1);
  const float still = FrontShare(car);
  f.SpeedUpTo(car, 100);
  f.world.input().SetHeld(Control::Brake, true);
  f.Frames(20);  // the nose settles
  float shares = 0, decel = 0;
  const int n = 30;
  for (int i = 0; i < n; ++i) {
    float v0 = car.forwardSpeed();
    f.Frames(1);
    decel += (v0 - car.forwardSpeed()) * 60.0f;
    shares += FrontShare(car);
  }
  decel /= n;
  // The shift grows with the deceleration; scaled to 1 g it is what a road car carries.
  float atOneG = still + (shares / n - still) * 9.81f / decel;
  EXPECT_GT(decel, 6.0f);
  EXPECT_GE(atOneG, 0.65f) << still << " " << decel;
  EXPECT_LE(atOneG, 0.75f) << still << " " << decel;
}

TEST(Driving, TractionControlFadesOutBetweenFifteenAndThirtyFiveKmh) {
  auto tcAt = [](bool assists, std::vector<float> speeds) {
    VehicleFixture f;
    CarController& car = f.Spawn(3);
    if (!assists) car.assists = AssistsFor(AssistPreset::Off);
    f.world.input().SetHeld(Control::Gas, true);
    std::vector<float> seen;
    for (int i = 0; i < 60 * 10 && seen.size() < speeds.size(); ++i) {
      f.Frames(1);
      if (car.speed() >= speeds[seen.size()]) seen.push_back(car.wheels[2]->wheelCollider()->tractionControl);
    }
    return seen;
  };
  std::vector<float> on = tcAt(true, {5, 25, 36});
  ASSERT_EQ(on.size(), 3u);
  EXPECT_EQ(on[0], 1.0f);
  EXPECT_NEAR(on[1], 0.5f, 0.1f);
  EXPECT_EQ(on[2], 0.0f);
  EXPECT_EQ(tcAt(false, {5}), std::vector<float>{0.0f});
}

TEST(Driving, WithTheAssistsOffABurnoutAndADonutAreThere) {
  VehicleFixture f;
  CarController& car = f.Spawn(3);
  car.assists = AssistsFor(AssistPreset::Off);
  f.world.input().SetHeld(Control::Gas, true);
  f.Frames(30);
  // Burnout: the driven wheels spin far faster than the car rolls.
  WheelCollider* rear = car.wheels[2]->wheelCollider();
  EXPECT_GT(rear->angularVelocity() * rear->radius, 2.0f * car.forwardSpeed() + 2.0f);
  // Donut: full lock and the gas swing the car round on the spot.
  f.world.input().SetHeld(Control::Right, true);
  f.Seconds(3);
  float yaw = 0;
  for (int i = 0; i < 120; ++i) {
    f.Frames(1);
    yaw += std::fabs(Dot(car.rigidbody()->angularVelocity(), car.transform().up())) / 60.0f;
  }
  EXPECT_GT(yaw * kRad2Deg, 90.0f);  // a quarter turn a second, and slowly
  EXPECT_LT(car.speed(), 40.0f);
}

}  // namespace
}  // namespace tolvan
