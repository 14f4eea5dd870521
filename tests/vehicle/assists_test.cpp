#include "platform/vehicle/assists.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  // A proper drift: the travel curves the way the nose points (β < 0: nose right).
  s.yawRate = beta < 0 ? 30.0f : -30.0f;
  s.steer = beta < 0 ? 1.0f : -1.0f;  // held into the turn
  return s;
}

TEST(Assists, OffAsksForNothingAndEachPresetIsStrongerThanTheLast) {
  AssistTuning t;
  AssistSettings off = AssistsFor(AssistPreset::Off, t), medium = AssistsFor(AssistPreset::Medium, t),
                 strong = AssistsFor(AssistPreset::Strong, t);
  EXPECT_EQ(off, AssistSettings{});
  for (float beta : {-70.0f, -40.0f, -15.0f, 15.0f, 40.0f, 70.0f})
    for (float rate : {-60.0f, 0.0f, 60.0f})
      for (SlideIntent i : {SlideIntent::Hold, SlideIntent::LetOut, SlideIntent::Switch}) {
        EXPECT_EQ(AssistYawAcceleration(off, t, Slide(beta, rate), i), 0.0f);
        EXPECT_EQ(AssistCounterSteer(off, t, Slide(beta, rate), i), 0.0f);
        EXPECT_EQ(AssistThrottleShare(off, t, Slide(beta, rate), i), 1.0f);
        EXPECT_EQ(AssistRearGrip(off, t, Slide(beta, rate), i), 1.0f);
      }
  EXPECT_LT(medium.counterSteer, strong.counterSteer);
  EXPECT_LT(medium.yawDamping, strong.yawDamping);
  EXPECT_LT(medium.stabiliser, strong.stabiliser);
  EXPECT_GT(medium.stabiliser, 0.0f);
}

TEST(Assists, YawPushNeverExceedsWhatTyresCouldMake) {
  // Gains turned far up and slides far out of their band: the push stays within the cap.
  AssistTuning t;
  t.stabiliserGain = 500;
  t.stabiliserDamping = 100;
  t.yawDampingGain = 200;
  AssistSettings a = AssistsFor(AssistPreset::Strong, t);
  float most = 0;
  for (float beta : {-89.0f, -62.0f, -40.0f, -20.0f, -8.0f, 8.0f, 20.0f, 40.0f, 62.0f, 89.0f})
    for (float rate : {-300.0f, -50.0f, 0.0f, 50.0f, 300.0f})
      for (SlideIntent i : {SlideIntent::Hold, SlideIntent::LetOut, SlideIntent::Switch})
        most = std::max(most, std::fabs(AssistYawAcceleration(a, t, Slide(beta, rate), i)));
  EXPECT_LE(most, t.maxYawAccel + 1e-4f);
  EXPECT_GT(most, 0.9f * t.maxYawAccel);  // and it is used
  EXPECT_LE(t.maxYawAccel, 4.0f);
  // The medium preset caps lower still.
  AssistSettings m = AssistsFor(AssistPreset::Medium, t);
  EXPECT_LE(std::fabs(AssistYawAcceleration(m, t, Slide(-15, 0))), t.maxYawAccel * m.stabiliser + 1e-4f);
}

TEST(Assists, HoldASlideTowardsItsAngleAndLetTheSwingNearASpinBeDamped) {
  AssistTuning t;
  AssistSettings a = AssistsFor(AssistPreset::Strong, t);
  float held = HeldAngle(t, 70, 1);
  // β < 0: travel left of the nose; yaw to the right (positive) grows the slide.
  EXPECT_GT(AssistYawAcceleration(a, t, Slide(-(held - 15), 0)), 0.0f);  // short of it: grow
  EXPECT_NEAR(AssistYawAcceleration(a, t, Slide(-held, 0)), 0.0f, 1e-4f);
  EXPECT_LT(AssistYawAcceleration(a, t, Slide(-(held + 12), 0)), 0.0f);  // past it: back
  EXPECT_LT(AssistYawAcceleration(a, t, Slide(held - 15, 0)), 0.0f);     // the mirror image
  EXPECT_LT(AssistYawAcceleration(a, t, Slide(-60, -90)), AssistYawAcceleration(a, t, Slide(-40, -90)));
  // Past its angle and swinging out, the gas is eased; short of it, it is the player's.
  EXPECT_LT(AssistThrottleShare(a, t, Slide(-(held + 10), -40), SlideIntent::Hold), 0.6f);
  EXPECT_EQ(AssistThrottleShare(a, t, Slide(-(held - 10), 0), SlideIntent::Hold), 1.0f);
  // Counter-steer: towards the travel, a share of the slide.
  EXPECT_NEAR(AssistCounterSteer(a, t, Slide(-30, 0)), -30 * a.counterSteer, 1e-4f);
  // Nothing acts slowly, in the air or backwards.
  SlideState slow = Slide(-40, -90), air = Slide(-40, -90), back = Slide(-40, -90);
  slow.kmh = 10;
  air.grounded = false;
  back.forward = false;
  for (const SlideState& s : {slow, air, back}) {
    EXPECT_EQ(AssistYawAcceleration(a, t, s), 0.0f);
    EXPECT_EQ(AssistCounterSteer(a, t, s), 0.0f);
  }
}

TEST(Assists, CounterSteerTopsUpThePlayersOwnRatherThanAddingToIt) {
  // The assist asks for 30 degrees towards a 30 degree slide (positive here).
  struct Case {
    float player, press;
    SlideIntent intent;
    float gas, swing;  // the throttle, and how fast the slide grows in degrees a second
    float wheels;
  } cases[] = {
      {-10, -0.5f, SlideIntent::Hold, 1, 0, 20},   // into the turn: still met by the help
      {12, 0.3f, SlideIntent::Hold, 1, 0, 30},     // a little counter: topped up to the help's
      {38, 0.9f, SlideIntent::Hold, 1, 0, 38},     // more counter than the help: the player's own
      {40, 1.0f, SlideIntent::Hold, 1, 0, 70},     // hard over: a catch, everything on top
      {40, 1.0f, SlideIntent::LetOut, 0, 0, 70},   // hard over off the gas to get out: the same
      {40, 1.0f, SlideIntent::LetOut, 1, 0, 40},   // held there on the gas: the player's own lock
      {40, 1.0f, SlideIntent::LetOut, 1, 60, 70},  // ... unless the slide swings out: a catch
      {12, 0.3f, SlideIntent::Switch, 1, 0, 42},   // a switch takes the whole help
      {0, 0.0f, SlideIntent::LetOut, 1, 0, 30},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SteerWithAssist(c.player, c.press, 30, c.intent, Slide(30, c.swing, c.gas)), c.wheels, 1e-4f)
        << c.player << " gas " << c.gas << " swing " << c.swing;
    EXPECT_NEAR(SteerWithAssist(-c.player, -c.press, -30, c.intent, Slide(-30, -c.swing, c.gas)), -c.wheels, 1e-4f)
        << c.player << " gas " << c.gas << " swing " << c.swing;
  }
}

TEST(Assists, TheHeldAngleOpensWhenSlowAndWithTheGas) {
  AssistTuning t;
  EXPECT_GT(HeldAngle(t, 40, 1), HeldAngle(t, 80, 1));
  EXPECT_GT(HeldAngle(t, 80, 1), HeldAngle(t, 120, 1));
  EXPECT_GE(HeldAngle(t, 80, 1) - HeldAngle(t, 80, 0), 10.0f);
}

TEST(Assists, GripHandsOverToTheDriftSmoothlyBetweenFiveAndTwentyFiveDegrees) {
  EXPECT_EQ(DriftShare(0), 0.0f);
  EXPECT_EQ(DriftShare(5), 0.0f);
  EXPECT_EQ(DriftShare(25), 1.0f);
  EXPECT_EQ(DriftShare(70), 1.0f);
  AssistTuning t;
  AssistSettings a = AssistsFor(AssistPreset::Strong, t);
  float last = 0, lastAcc = 0;
  for (float b = 0; b <= 30.0f; b += 0.05f) {
    float d = DriftShare(b), acc = AssistYawAcceleration(a, t, Slide(-b, 0));
    EXPECT_GE(d, last);
    EXPECT_LT(d - last, 0.01f) << b;  // no switch anywhere: the old one sat at 10°
    EXPECT_LT(std::fabs(acc - lastAcc), 0.05f) << b;
    last = d;
    lastAcc = acc;
  }
}

TEST(Assists, ANoseOutSlideIsNotHeld) {
  // Nose right of the travel (β < 0) while the travel curves left: sliding out of a left
  // bend nose first. The same slide curving right is a drift and is held.
  AssistTuning t;
  AssistSettings a = AssistsFor(AssistPreset::Strong, t);
  SlideState out = Slide(-20, 0);
  out.yawRate = -25;
  EXPECT_TRUE(ReverseSlide(out));
  EXPECT_EQ(AssistYawAcceleration(a, t, out), 0.0f);
  EXPECT_EQ(AssistThrottleShare(a, t, out, SlideIntent::Hold), AssistThrottleShare(a, t, out, SlideIntent::LetOut));
  EXPECT_GE(AssistRearGrip(a, t, out, SlideIntent::Hold), 1.0f);  // grip comes back
  SlideState drift = Slide(-20, 0);
  EXPECT_FALSE(ReverseSlide(drift));
  EXPECT_GT(AssistYawAcceleration(a, t, drift), 0.0f);
}

TEST(Assists, TheSteeringSaysHoldLetMeOutOrSwitch) {
  // A slide with the nose right (β < 0): right is into the turn, left the other way.
  struct Case {
    const char* what;
    float steer, throttle;
    float seconds;
    SlideIntent intent;
    float rate = 0;  // deg/s of β; negative swings this slide further out
  } cases[] = {
      {"pressed into the turn", 1, 1, 1, SlideIntent::Hold},
      {"a partial catch with the stick", -0.5f, 1, 1, SlideIntent::Hold},
      {"centred a moment", 0, 1, 0.1f, SlideIntent::Hold},
      {"centred for longer", 0, 1, 0.5f, SlideIntent::LetOut},
      {"full the other way, off the gas", -1, 0, 0.5f, SlideIntent::LetOut},
      {"full the other way on the gas", -1, 1, 0.05f, SlideIntent::Switch},
      {"full the other way on the gas, straightening", -1, 1, 0.05f, SlideIntent::Switch, 40},
      // A button's only catch is a full press: made while the tail swings out, it is not
      // taken for a switch, which would throw the car across.
      {"a button's catch of a slide swinging out", -1, 1, 0.05f, SlideIntent::Hold, -60},
      {"held on as the slide keeps swinging out", -1, 1, 0.5f, SlideIntent::LetOut, -60},
  };
  for (const Case& c : cases) {
    AssistMemory m;
    SlideState s = Slide(-40, c.rate, c.throttle);
    TrackIntent(m, s, 1.0f / 60.0f);  // into the turn first
    s.steer = c.steer;
    for (float t = 0; t < c.seconds; t += 1.0f / 60.0f) TrackIntent(m, s, 1.0f / 60.0f);
    EXPECT_EQ(int(m.intent), int(c.intent)) << c.what;
  }
  // A stick wound round to full counter over half a second, on the gas, is a catch: only
  // a flick to full lock switches.
  {
    AssistMemory m;
    SlideState s = Slide(-40, 0);
    for (float t = 0; t < 0.5f; t += 1.0f / 60.0f) {
      s.steer = -std::min(1.0f, t / 0.4f);
      TrackIntent(m, s, 1.0f / 60.0f);
      EXPECT_NE(int(m.intent), int(SlideIntent::Switch)) << t;
    }
  }
  // Wanting out brings the rear's grip back; so does a switch, to pull the tail across.
  AssistTuning t;
  AssistSettings a = AssistsFor(AssistPreset::Medium, t);
  EXPECT_GT(AssistRearGrip(a, t, Slide(-40, 0), SlideIntent::LetOut), 1.0f);
  EXPECT_GT(AssistRearGrip(a, t, Slide(-40, 0), SlideIntent::Switch), 1.0f);
  EXPECT_LT(AssistYawAcceleration(a, t, Slide(-40, 0), SlideIntent::Switch), 0.0f);  // towards the other side
}

// A slow turn on grip swings the centre of mass 10-20 deg off the nose while the rear
// wheels still roll along their path: the assists read the rear axle, so they do not
// take the turn for a drift and start holding it.
TEST(Assists, ASlowTurnOnGripIsNotReadAsASlide) {
  VehicleFixture f;
  CarController& car = f.Spawn(0);
  car.assists = AssistsFor(AssistPreset::Medium, car.assistTuning);
  f.SpeedUpTo(car, 30);
  f.world.input().SetHeld(Control::Right, true);
  float centre = 0, rear = 0;
  for (int i = 0; i < 90; ++i) {
    f.Frames(1);
    centre = std::max(centre, std::fabs(car.SlipAngle()));
    rear = std::max(rear, std::fabs(car.RearSlipAngle(*car.rigidbody())));
  }
  f.world.input().SetHeld(Control::Right, false);
  EXPECT_GT(centre, 10.0f);
  EXPECT_LT(rear, 0.5f * centre) << "the rear stepped out, or its slip is read at the centre";
  EXPECT_LT(car.DriftAngle(), 20.0f);
}

TEST(Assists, PresetsAreStoredAsAPlainKeyAndPutOnTheCar) {
  VehicleFixture f;
  CarController& car = f.Spawn(0);
  // Absent: the middle preset, for touch buttons and gamepads alike.
  EXPECT_EQ(StoredAssistPreset(f.world), AssistPreset::Medium);
  f.world.input().gamepadConnected = true;
  EXPECT_EQ(StoredAssistPreset(f.world), AssistPreset::Medium);
  StoreAssistPreset(f.world, AssistPreset::Strong);
  EXPECT_EQ(f.world.prefs().GetInt("DriveAssist", -5), 2);
  ApplyStoredAssist(f.world, car);
  EXPECT_EQ(car.assists, AssistsFor(AssistPreset::Strong, car.assistTuning));
  // A value the game never writes reads as absent.
  f.world.prefs().SetInt("DriveAssist", 7);
  EXPECT_EQ(StoredAssistPreset(f.world), AssistPreset::Medium);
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
