#include "platform/traffic/car_following.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvan {
namespace {

constexpr float kFree = std::numeric_limits<float>::infinity();

TEST(Idm, AccelerationTable) {
  const IdmParams p;  // v0 13.9 m/s, T 1.5 s, s0 2 m, a 1, b 1.5, δ 4, hardest braking 9
  struct Case {
    const char* what;
    float speed, gap, closing, expected;
  };
  const Case cases[] = {
      {"at rest on a free road: full acceleration", 0, kFree, 0, 1.0f},
      {"half the desired speed: eases off by (1/2)^4", 13.9f / 2, kFree, 0, 0.9375f},
      {"at the desired speed: holds it", 13.9f, kFree, 0, 0},
      {"twice the desired speed: brakes, held to the car's hardest", 27.8f, kFree, 0, -9},
      {"at rest, twice the standing gap behind a standing car", 0, 4, 0, 0.75f},
      {"at rest, touching the car ahead", 0, 0, 0, -9},
      {"overlapping the car ahead", 5, -1, 0, -9},
      // s* = 2 + 13.9 * 1.5 + 13.9 * 13.9 / (2 * sqrt(1.5)) = 101.73; a = -(101.73 / 50)^2
      {"at 50 km/h, 50 m behind a standing car: harder than comfortable", 13.9f, 50, 13.9f, -4.139f},
      // The leader pulling away takes nothing off the standing gap: s* = s0.
      {"close behind a leader pulling away", 10, 20, -10, 1 - std::pow(10 / 13.9f, 4.f) - 0.01f},
  };
  for (const Case& c : cases) EXPECT_NEAR(IdmAcceleration(p, c.speed, c.gap, c.closing), c.expected, 2e-3f) << c.what;
}

TEST(Idm, FollowingAtTheSameSpeedSettlesAtTheHeadwayGap) {
  const IdmParams p;
  // The steady state: gap = (s0 + vT) / sqrt(1 - (v/v0)^4) holds the speed.
  for (float v : {5.f, 10.f, 13.f}) {
    float gap = (p.minimumGap + v * p.timeHeadway) / std::sqrt(1 - std::pow(v / p.desiredSpeed, 4.f));
    EXPECT_NEAR(IdmAcceleration(p, v, gap, 0), 0, 1e-4f) << v;
    EXPECT_GT(IdmAcceleration(p, v, gap * 1.2f, 0), 0) << "further back: closes up";
    EXPECT_LT(IdmAcceleration(p, v, gap * 0.8f, 0), 0) << "too close: drops back";
  }
}

TEST(Idm, ACarBehindAStandingOneStopsShortOfItWithoutReversing) {
  const IdmParams p;
  float speed = 13.9f, gap = 80, slowest = 0;
  for (int i = 0; i < 60 * 60; ++i) {
    float a = IdmAcceleration(p, speed, gap, speed);
    slowest = std::min(slowest, a);
    speed = IdmNextSpeed(speed, a, 1.0f / 60);
    gap -= speed / 60;
  }
  EXPECT_GE(speed, 0);
  EXPECT_LT(speed, 0.05f);
  EXPECT_GT(gap, 0.5f * p.minimumGap);  // stopped with room to spare
  EXPECT_LT(gap, 1.5f * p.minimumGap);
  EXPECT_GE(slowest, -p.maxBraking);
}

}  // namespace
}  // namespace tolvan
