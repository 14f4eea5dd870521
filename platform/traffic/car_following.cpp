/*
 * Works out a car's acceleration from its speed and the gap to its leader, then its next speed;
 * nothing is stored, so the caller carries the speed from step to step.
 */
#include "platform/traffic/car_following.h"

#include <algorithm>
#include <cmath>

namespace tolvan {

float IdmDesiredGap(const IdmParams& p, float speed, float closingSpeed) {
  float v = std::max(0.0f, speed);
  float braking = v * closingSpeed / (2 * std::sqrt(p.maxAcceleration * p.comfortableBraking));
  return p.minimumGap + std::max(0.0f, v * p.timeHeadway + braking);
}

float IdmAcceleration(const IdmParams& p, float speed, float gap, float closingSpeed) {
  // The negated test also catches a NaN gap, and keeps zero out of the division below.
  if (!(gap > 0)) return -p.maxBraking;
  float v = std::max(0.0f, speed);
  float free = p.desiredSpeed > 0 ? std::pow(v / p.desiredSpeed, p.exponent) : (v > 0 ? INFINITY : 0.0f);
  float interaction = std::isinf(gap) ? 0.0f : std::pow(IdmDesiredGap(p, v, closingSpeed) / gap, 2.0f);
  float a = p.maxAcceleration * (1 - free - interaction);
  return std::clamp(a, -p.maxBraking, p.maxAcceleration);
}

float IdmNextSpeed(float speed, float acceleration, float dt) { return std::max(0.0f, speed + acceleration * dt); }

}  // namespace tolvan
