#include "platform/vehicle/assists.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/demo_run.h"
#include "content/handling_lab.h"
#include "flow/drive_assist_setting.h"
#include "platform/physics/rigidbody.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

SlideState Slide(float beta, float rate, float throttle = 1) {
  SlideState s;
  s.beta = beta;
  s.betaRate = rate;
  s.kmh = 70;
  s.throttle = throttle;
  return s;
}

TEST(Assists, OffAsksForNothingAndEachPresetIsStrongerThanTheLast) {
  AssistTuning t;
  AssistSettings off = AssistsFor(AssistPreset::Off, t), medium = AssistsFor(AssistPreset::Medium, t),
                 strong = AssistsFor(AssistPreset::Strong, t);
  EXPECT_EQ(off, AssistSettings{});
  for (float beta : {-70.0f, -40.0f, -15.0f, 15.0f, 40.0f, 70.0f})
    for (float rate : {-60.0f, 0.0f, 60.0f}) {
      EXPECT_EQ(AssistYawAcceleration(off, t, Slide(beta, rate)), 0.0f);
      EXPECT_EQ(AssistCounterSteer(off, t, Slide(beta, rate)), 0.0f);
    }
  EXPECT_LT(medium.counterSteer, strong.counterSteer);
  EXPECT_LT(medium.yawDamping, strong.yawDamping);
  EXPECT_LT(medium.stabiliser, strong.stabiliser);
  EXPECT_GT(medium.stabiliser, 0.0f);
}

TEST(Assists, PullASlideIntoTheBandDampTheSwingNearASpinAndCounterSteer) {
  AssistTuning t;
  AssistSettings a = AssistsFor(AssistPreset::Strong, t);
  // β < 0: travel left of the nose; yaw to the right (positive) grows the slide.
  EXPECT_GT(AssistYawAcceleration(a, t, Slide(-20, 0)), 0.0f);  // short of the band: grow
  EXPECT_EQ(AssistYawAcceleration(a, t, Slide(-40, 0)), 0.0f);  // in the band and steady
  EXPECT_LT(AssistYawAcceleration(a, t, Slide(-58, 0)), 0.0f);  // past it: back
  EXPECT_LT(AssistYawAcceleration(a, t, Slide(20, 0)), 0.0f);   // the mirror image
  // Swinging out fast near the spin limit is damped harder than the same swing in the band.
  float nearSpin = AssistYawAcceleration(a, t, Slide(-60, -90));
  float inBand = AssistYawAcceleration(a, t, Slide(-40, -90));
  EXPECT_LT(nearSpin, inBand);
  EXPECT_LT(inBand, 0.0f);
  // Off the throttle in the band the stabiliser lets the player straighten up.
  EXPECT_EQ(AssistYawAcceleration({0, 0, 1}, t, Slide(-40, 30, 0)), 0.0f);
  // Counter-steer: towards the travel, a share of the slide.
  EXPECT_NEAR(AssistCounterSteer(a, t, Slide(-30, 0)), -30 * a.counterSteer, 1e-4f);
  // Nothing acts slowly, in the air or backwards.
  SlideState slow = Slide(-40, -90);
  slow.kmh = 10;
  SlideState air = Slide(-40, -90);
  air.grounded = false;
  EXPECT_EQ(AssistYawAcceleration(a, t, slow), 0.0f);
  EXPECT_EQ(AssistYawAcceleration(a, t, air), 0.0f);
}

TEST(Assists, PresetsAreStoredAsAPlainKeyAndPutOnTheCar) {
  VehicleFixture f;
  CarController& car = f.Spawn(0);
  // Absent: strong on touch buttons, off with a gamepad.
  EXPECT_EQ(StoredAssistPreset(f.world), AssistPreset::Strong);
  f.world.input().gamepadConnected = true;
  EXPECT_EQ(StoredAssistPreset(f.world), AssistPreset::Off);
  StoreAssistPreset(f.world, AssistPreset::Medium);
  EXPECT_EQ(f.world.prefs().GetInt("DriveAssist", -5), 1);
  ApplyStoredAssist(f.world, car);
  EXPECT_EQ(car.assists, AssistsFor(AssistPreset::Medium, car.assistTuning));
  // A value the game never writes reads as absent.
  f.world.prefs().SetInt("DriveAssist", 7);
  EXPECT_EQ(StoredAssistPreset(f.world), AssistPreset::Off);
}

TEST(Assists, OffLeavesTheTyreForcesUntouched) {
  // The same drive twice with assists off: once as is, once with the assist code's
  // inputs forced to a slide; the car's path is the tyres' alone either way.
  auto drive = [](bool tunedAssists) {
    VehicleFixture f;
    CarController& car = f.Spawn(0);
    car.assists = AssistsFor(AssistPreset::Off);
    if (tunedAssists) {
      car.assistTuning.stabiliserGain = 100;
      car.assistTuning.yawDampingGain = 100;
      car.assistTuning.counterSteerScale = 5;
    }
    f.SpeedUpTo(car, 70);
    f.world.input().SetHeld(Control::Gas, true);
    f.world.input().SetHeld(Control::Right, true);
    f.world.input().SetHeld(Control::Handbrake, true);
    f.Frames(20);
    f.world.input().SetHeld(Control::Handbrake, false);
    f.Frames(60);
    return car.transform().pose();
  };
  Pose a = drive(false), b = drive(true);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.rotation, b.rotation);
}

TEST(Driving, NoPushFromAnEmptyNitroTank) {
  auto speedAfter = [](bool nitro) {
    VehicleFixture f;
    CarController& car = f.Spawn(1);
    f.SpeedUpTo(car, 90);
    car.nitroAmount = 0;
    f.world.input().SetHeld(Control::Gas, true);
    f.world.input().SetHeld(Control::Nitro, nitro);
    f.Seconds(3);
    if (nitro) {
      EXPECT_EQ(car.nitroAmount, 0.0f);  // held down, an empty tank stays empty
    }
    EXPECT_FALSE(car.nitroRunning());
    return car.speed();
  };
  EXPECT_NEAR(speedAfter(true), speedAfter(false), 0.01f);
}

TEST(Driving, NoDownforceInTheAirSoAFallStaysAFall) {
  VehicleFixture f;
  CarController& car = f.Spawn(1, {0, 200, 0}, Quat::AxisAngle({0, 0, 1}, 180));  // upside down, high up
  f.Seconds(2);
  // Gravity and air alone: about 2 s of free fall, never faster.
  EXPECT_LT(car.speed() / 3.6f, 9.81f * 2.0f + 0.5f);
  EXPECT_GT(car.speed() / 3.6f, 15.0f);
}

// Driving code only pushes the chassis with forces: an assertion counter on the body
// counts every velocity set from outside the physics step.
TEST(Driving, NothingWritesTheChassisVelocityWhileDriving) {
  World world;
  world.log().SetSink([](const std::string&) {});
  DemoOptions o;
  o.digital = true;
  DemoResult r = RunDemoLap(world, o);
  auto* car = world.FindObjectOfType<CarController>();
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(r.completed);
  EXPECT_GT(r.driftSeconds, 3.0f);
  EXPECT_EQ(car->rigidbody()->directVelocityWrites(), 0u);
}

}  // namespace
}  // namespace tolvan
