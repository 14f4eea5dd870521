// The handling goals as deterministic checks: the lab's scripted players drive every
// car through the world's controls, each run in its own world.
#include <gtest/gtest.h>

#include "content/car_handling.h"
#include "content/handling_lab.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {
namespace {

std::function<void(CarController&)> Preset(AssistPreset p) {
  return [p](CarController& c) { c.assists = AssistsFor(p, c.assistTuning); };
}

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

TEST(HandlingGoals, ButtonsWithTheDefaultAssistHoldTheBandFromEveryEntryAndRarelySpin) {
  for (int car = 0; car < LabCarCount(); ++car) {
    SCOPED_TRACE(LabCarName(car));
    for (float entry : {60.0f, 80.0f, 100.0f}) {
      LabDrive d;
      d.car = car;
      d.entryKmh = entry;
      d.setUp = Preset(AssistPreset::Strong);
      LabResult r = RunLabDrive(d);
      EXPECT_GE(r.bandSeconds, 8.0f) << entry;
      EXPECT_FALSE(r.spun) << entry;
    }
    int spins = 0;
    for (int k = 0; k < kSpinAttempts; ++k) {
      LabDrive d;
      d.car = car;
      d.seed = uint32_t(k + 1);
      d.turn = k % 2 ? -1 : 1;
      d.entryKmh = 40.0f + float((k * 37) % 101);
      d.setUp = Preset(AssistPreset::Strong);
      spins += RunLabDrive(d).spun;
    }
    EXPECT_LE(spins, 2);
  }
}

TEST(HandlingGoals, WithAssistsOffTheTyresHoldADriftForAnAnaloguePlayerOnRearDriveCars) {
  int rear = 0;
  for (int car = 0; car < LabCarCount(); ++car) {
    if (!RearDriven(car)) continue;
    ++rear;
    for (float entry : {60.0f, 100.0f, 140.0f}) {
      LabDrive d;
      d.car = car;
      d.entryKmh = entry;
      d.player = LabPlayer::Analogue;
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
    LabDrive d;
    d.car = car;
    d.entryKmh = 140;
    d.setUp = Preset(AssistPreset::Strong);
    EXPECT_GE(RunLabDrive(d).longestFast, 3.0f) << LabCarName(car);
  }
  EXPECT_GE(powerful, 2);
}

TEST(HandlingGoals, ThrottleAloneKicksARearDriveCarIntoASlide) {
  for (int car = 0; car < LabCarCount(); ++car) {
    if (!RearDriven(car)) continue;
    for (AssistPreset p : {AssistPreset::Off, AssistPreset::Strong})
      for (float entry : {55.0f, 80.0f}) {
        LabDrive d;
        d.car = car;
        d.entryKmh = entry;
        d.player = LabPlayer::PowerOver;
        d.setUp = Preset(p);
        EXPECT_TRUE(RunLabDrive(d).kicked) << LabCarName(car) << " " << entry << " " << AssistPresetName(p);
      }
  }
}

}  // namespace
}  // namespace tolvan
