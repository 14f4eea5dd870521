// The handling goals as deterministic checks: the lab's scripted players drive every
// car through the world's controls, each run in its own world.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/car_handling.h"
#include "content/handling_lab.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {
namespace {

std::function<void(CarController&)> Preset(AssistPreset p) {
  return [p](CarController& c) { c.assists = AssistsFor(p, c.assistTuning); };
}
const auto kDefault = Preset(AssistPreset::Medium);

// A hundred attempts per car make the figure; the sanitizer pass, there for memory
// faults and many times slower, drives a few.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSpinAttempts = 6;
#else
constexpr int kSpinAttempts = 100;
#endif

bool RearDriven(int car) {
  const CarHandling* h = FindCarHandling(LabCarName(car));
  return h && h->drivetrain.layout == DriveLayout::Rear;
}

LabDrive Drive(int car, float entry, LabPlayer player = LabPlayer::Buttons) {
  return LabDriveFor(car, entry, player, kDefault);
}

TEST(HandlingGoals, TheButtonPlayerHoldsASlideWithTheDefaultAssistAndRarelySpins) {
  for (int car = 0; car < LabCarCount(); ++car) {
    SCOPED_TRACE(LabCarName(car));
    // From 40 km/h up: the slow entries are where a late thumb used to lose the slide.
    for (float entry : {40.0f, 60.0f, 80.0f, 100.0f}) {
      LabResult r = RunLabDrive(Drive(car, entry));
      EXPECT_GE(r.bandSeconds, 8.0f) << entry;
      EXPECT_FALSE(r.spun) << entry;
    }
    int spins = 0;
    for (int k = 0; k < kSpinAttempts; ++k) {
      LabDrive d = Drive(car, 40.0f + float((k * 37) % 101));
      d.seed = uint32_t(k + 1);
      d.turn = k % 2 ? -1 : 1;
      spins += RunLabDrive(d).spun;
    }
    EXPECT_LE(spins, 2);
  }
}

TEST(HandlingGoals, TheDefaultAssistLeavesTheSlideToThePlayer) {
  float lo = 1e9f, hi = -1e9f;
  for (int car = 0; car < LabCarCount(); ++car) {
    SCOPED_TRACE(LabCarName(car));
    // Kicked, then only the gas: the slide is not held for them.
    for (float entry : {60.0f, 100.0f, 140.0f}) {
      LabResult r = RunLabDrive(Drive(car, entry, LabPlayer::GasOnly));
      EXPECT_FALSE(r.spun) << entry;
      EXPECT_GE(r.leftBand, 0.0f) << entry;
      EXPECT_LE(r.leftBand, 3.0f) << entry;
    }
    // The gas opens the held angle.
    LabDrive d = Drive(car, 80);
    d.holdGas = 1;
    float on = RunLabDrive(d).meanAngle;
    d.holdGas = 0;
    float off = RunLabDrive(d).meanAngle;
    EXPECT_GE(on - off, 10.0f);
    float held = RunLabDrive(Drive(car, 80)).meanAngle;
    lo = std::min(lo, held);
    hi = std::max(hi, held);
  }
  EXPECT_GE(hi - lo, 12.0f) << "the cars hold their slides alike";
}

TEST(HandlingGoals, AStickShapesTheLineOfADriftWithTheDefaultAssist) {
  // Ten degrees into the turn against ten degrees of counter-steer: the help must not
  // swallow the player's own steering, so the tighter press draws a path of half the
  // radius or less, on every car.
  for (int car = 0; car < LabCarCount(); ++car) {
    LabDrive d = Drive(car, 80, LabPlayer::Analogue);
    d.steerBias = 10;
    LabResult into = RunLabDrive(d);
    d.steerBias = -10;
    LabResult counter = RunLabDrive(d);
    EXPECT_FALSE(into.spun || counter.spun) << LabCarName(car);
    ASSERT_GT(into.pathRadius, 0.0f) << LabCarName(car);
    EXPECT_GE(counter.pathRadius / into.pathRadius, 2.0f) << LabCarName(car);
  }
}

TEST(HandlingGoals, SwitchBacksAndExitsFollowThePlayer) {
  for (int car = 0; car < LabCarCount(); ++car) {
    SCOPED_TRACE(LabCarName(car));
    LabDrive d = Drive(car, 80);
    d.manoeuvre = LabManoeuvre::SwitchBack;
    LabResult sw = RunLabDrive(d);
    EXPECT_FALSE(sw.spun);
    EXPECT_GE(sw.switched, 0.0f);
    EXPECT_LE(sw.switched, 0.8f);
    d.manoeuvre = LabManoeuvre::ExitLift;
    LabResult lift = RunLabDrive(d);
    EXPECT_GE(lift.straightened, 0.0f);
    EXPECT_LE(lift.straightened, 1.2f);
    d.manoeuvre = LabManoeuvre::ExitGas;
    LabResult gas = RunLabDrive(d);
    EXPECT_GE(gas.straightened, 0.0f);
    EXPECT_LE(gas.straightened, 2.0f);
  }
}

TEST(HandlingGoals, DpadTapsAtSpeedDoNotSpinTheCar) {
  for (int car = 0; car < LabCarCount(); ++car) {
    int spins = 0;
    for (int k = 0; k < kSpinAttempts; ++k)
      spins += RunLabTaps(car, 100, 0.05f + 0.25f * float(k % 6) / 5.0f, uint32_t(k + 1), kDefault);
    EXPECT_LE(spins, 2) << LabCarName(car);
  }
}

TEST(HandlingGoals, WithAssistsOffAQuickStickHoldsADriftOnRearDriveCars) {
  int rear = 0;
  for (int car = 0; car < LabCarCount(); ++car) {
    if (!RearDriven(car)) continue;
    ++rear;
    for (float entry : {60.0f, 100.0f, 140.0f}) {
      LabDrive d = Drive(car, entry, LabPlayer::Analogue);
      d.reaction = 0.05f;
      d.setUp = Preset(AssistPreset::Off);
      LabResult r = RunLabDrive(d);
      EXPECT_GE(r.longestBand, 5.0f) << LabCarName(car) << " " << entry;
    }
  }
  EXPECT_GE(rear, 2);
}

TEST(HandlingGoals, FastEntriesHoldAScoringDriftOnThePowerfulCars) {
  int powerful = 0;
  for (int car = 0; car < LabCarCount(); ++car) {
    const CarHandling* h = FindCarHandling(LabCarName(car));
    if (!h || h->torqueScale < 1.1f) continue;
    ++powerful;
    EXPECT_GE(RunLabDrive(Drive(car, 140)).longestFast, 3.0f) << LabCarName(car);
  }
  EXPECT_GE(powerful, 2);
}

TEST(HandlingGoals, ThrottleAloneKicksARearDriveCarIntoASlide) {
  for (int car = 0; car < LabCarCount(); ++car) {
    if (!RearDriven(car)) continue;
    for (AssistPreset p : {AssistPreset::Off, AssistPreset::Medium})
      for (float entry : {55.0f, 80.0f}) {
        LabDrive d = Drive(car, entry, LabPlayer::PowerOver);
        d.setUp = Preset(p);
        EXPECT_TRUE(RunLabDrive(d).kicked) << LabCarName(car) << " " << entry << " " << AssistPresetName(p);
      }
  }
}

// The sweeper's straight is too short for a fast entry and its last hairpin's wall
// crosses the lab's run-up: every car must still reach the bend at the asked speed and
// slide on it.
TEST(HandlingGoals, TheSweeperDriveReachesTheBendAtItsEntrySpeed) {
  for (int car = 0; car < LabCarCount(); ++car)
    for (float entry : {80.0f, 140.0f}) {
      LabDrive d = Drive(car, entry);
      d.ground = LabGround::Sweeper;
      LabResult r = RunLabDrive(d);
      EXPECT_NEAR(r.entryKmh, entry, 3.0f) << LabCarName(car) << " " << entry;
      EXPECT_GT(r.bandSeconds, 0.0f) << LabCarName(car) << " " << entry;
    }
}

}  // namespace
}  // namespace tolvan
