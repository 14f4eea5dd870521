#include "flow/ffstart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A car with its centre-of-mass marker at rest and a shifted spot `shift` ahead.
struct Shifter {
  explicit Shifter(float shift = 1) {
    Object& car = w.CreateObject("Car");
    car.transform().localPosition = {10, 0, 10};
    com = &w.CreateObject("COM", &car);
    Object& rest = w.CreateObject("DefaultPos", &car);
    Object& shifted = w.CreateObject("FFPos", &car);
    shifted.transform().localPosition = {0, 0, shift};
    ff = &car.AddComponent<FFStart>();
    ff->COM = com;
    ff->DefaultPos = rest;
    ff->FFPos = shifted;
    w.Frame(kDt);
  }
  // The marker's distance ahead of its rest spot.
  float Ahead() const { return com->transform().localPosition.z; }
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kDt)); i < n; ++i) w.Frame(kDt);
  }
  World w;
  Object* com = nullptr;
  FFStart* ff = nullptr;
};

TEST(FFStart, ClosesInOnTheShiftForTwoSecondsThenGlidesBackByFiveSeconds) {
  Shifter s;
  s.ff->InitFF();
  EXPECT_TRUE(s.ff->startLerping);
  EXPECT_EQ(s.ff->journeyLength, 1.0f);
  float last = 0;
  for (int i = 0; i < 119; ++i) {
    s.w.Frame(kDt);
    EXPECT_GT(s.Ahead(), last);  // a little closer every frame
    EXPECT_LT(s.Ahead(), 1.0f);
    last = s.Ahead();
  }
  EXPECT_NEAR(last, 1 - std::pow(1 - 2 * kDt, 119.0f), 1e-4);
  s.Seconds(2.0 / 60);  // ReturnDefaultCOM ran 2 s after the start
  EXPECT_TRUE(s.ff->startReturnLerping);
  EXPECT_FALSE(s.ff->startLerping);
  // The glide is timed from the start: 2 s in it is already 0.4 of the way home.
  EXPECT_NEAR(s.Ahead(), 1 - (2.0f + 1 * kDt) * 0.2f, 1e-3);
  s.Seconds(1.5);  // 3.5 s
  EXPECT_NEAR(s.Ahead(), 1 - 3.5f * 0.2f, 0.01);
  s.Seconds(1.5);  // 5 s
  EXPECT_EQ(s.com->transform().localPosition, Vec3::Zero());
  s.com->transform().localPosition = {0, 0, 0.5f};  // anything moving it is undone next frame
  s.Seconds(3);
  EXPECT_EQ(s.com->transform().localPosition, Vec3::Zero());
}

TEST(FFStart, GlideBackRunsOnRealTimeInSlowMotion) {
  Shifter s;
  s.ff->InitFF();
  s.Seconds(3);
  s.w.time().timeScale = 0.1f;
  s.Seconds(1);  // 4 s of real time
  EXPECT_NEAR(s.Ahead(), 1 - 4.0f * 0.2f, 0.01);
}

TEST(FFStart, SecondShiftRestartsTheTimingAndTheGlideWins) {
  Shifter s;
  s.ff->InitFF();
  s.Seconds(3);
  s.ff->InitFF();
  s.w.Frame(kDt);
  // Both steps run; the glide comes last and starts again from the shifted spot.
  EXPECT_NEAR(s.Ahead(), 1 - kDt * 0.2f, 1e-3);
  s.Seconds(1);  // while both run, the glide alone places the marker
  EXPECT_NEAR(s.Ahead(), 1 - (1 + kDt) * 0.2f, 1e-4);
  s.Seconds(3.5);  // 4.5 s after the second start: not home yet
  EXPECT_NEAR(s.Ahead(), 1 - (4.5f + kDt) * 0.2f, 1e-3);
  s.Seconds(0.6);
  EXPECT_EQ(s.Ahead(), 0.0f);
}

// With both spots in one place there is no distance to divide by; a control pressed
// during a glide (between frames, as a finger's press arrives) starts the next shift
// from that moment.
TEST(FFStart, ShiftOntoTheRestSpotStaysAtRest) {
  Shifter s(/*shift=*/0);
  Object& control = s.w.CreateObject("FFControl");
  control.AddComponent<Button>().AddListener([&] { s.ff->InitFF(); });
  s.ff->InitFF();
  s.Seconds(2.1);
  const auto pressedAt = static_cast<float>(s.w.time().unscaledTime);
  s.w.pointers().Tap(control);
  s.w.Frame(kDt);
  EXPECT_EQ(s.ff->startTime, pressedAt);
  EXPECT_EQ(s.com->transform().localPosition, Vec3::Zero());
}

}  // namespace
}  // namespace tolvan
