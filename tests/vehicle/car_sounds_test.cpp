/*
 * Checks that a car's sounds follow its driving. One test reads the parameters set on the engine
 * and skid sources as the gas goes on and off; the other mixes the world's audio and measures how
 * loud a crash comes out.
 */
#include "platform/vehicle/car_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/mixer.h"
#include "vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

TEST(CarSounds, EngineFollowsTheRevsAndTheThrottle) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  auto* sounds = car.GetComponent<CarSounds>();
  ASSERT_NE(sounds, nullptr);
  f.Frames(30);
  EXPECT_TRUE(sounds->engine->isPlaying());
  // The idle value is the baseline, so the check below asks for a rise and not for a fixed figure.
  float idle = sounds->engine->param;
  f.world.input().SetHeld(Control::Gas, true);
  f.Seconds(2);
  EXPECT_GT(sounds->engine->param, idle + 0.2f);
  EXPECT_GT(sounds->engine->param2, 0.9f);
  f.world.input().SetHeld(Control::Gas, false);
  f.Frames(30);
  EXPECT_LT(sounds->engine->param2, 0.1f);
  EXPECT_EQ(sounds->skid->param, 0.0f);  // driving straight
}

// Mixes each frame as the sound output does, and measures the loudest sample.
float PeakWhileRunning(VehicleFixture& f, Mixer& mixer, int frames) {
  std::vector<float> buf(800);
  float peak = 0;
  for (int i = 0; i < frames; ++i) {
    f.Frames(1);
    mixer.Mix(f.world, buf.data(), static_cast<int>(buf.size()));
    for (float s : buf) peak = std::max(peak, std::fabs(s));
  }
  return peak;
}

TEST(CarSounds, AWallHitIsHeardOverSilence) {
  VehicleFixture f;
  Object& wall = f.world.CreateObject("Wall");
  wall.transform().localPosition = {0, 1, 14};
  wall.AddComponent<BoxCollider>().size = {20, 2, 1};
  CarController& car = f.Spawn();
  auto* sounds = car.GetComponent<CarSounds>();
  sounds->engine->mute = sounds->skid->mute = true;  // only the effects are heard
  Mixer mixer;
  f.Frames(30);
  // Silence is measured first; without it, the peak after the launch could not be put down to the
  // impact.
  EXPECT_LT(PeakWhileRunning(f, mixer, 10), 1e-4f);
  car.rigidbody()->SetVelocity({0, 0, 15});
  // The wall's near face is at z 13.5, so at 15 m/s the car is there within about 0.9 s of these
  // 1.5 s.
  EXPECT_GT(PeakWhileRunning(f, mixer, 90), 0.05f);
  EXPECT_GE(car.crashCount(), 1);
}

}  // namespace
}  // namespace tolvan
