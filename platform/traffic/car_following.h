#pragma once
// How a traffic car keeps its distance: the intelligent-driver model. It speeds up towards
// its desired speed on a free road, keeps a gap that grows with speed (a time headway), and
// brakes comfortably when closing in, harder only when it must.
namespace tolvan {

struct IdmParams {
  float desiredSpeed = 13.9f;       // v0, m/s (50 km/h)
  float timeHeadway = 1.5f;         // T, s
  float minimumGap = 2.0f;          // s0, m, bumper to bumper when standing
  float maxAcceleration = 1.0f;     // a, m/s²
  float comfortableBraking = 1.5f;  // b, m/s²
  float exponent = 4;               // δ: how sharply it eases off near v0
  float maxBraking = 9.0f;          // the hardest the car can brake; the result never goes below -this
};

// The gap the car wants at `speed` while closing on its leader at `closingSpeed` (its speed
// less the leader's; negative while the leader pulls away).
float IdmDesiredGap(const IdmParams& p, float speed, float closingSpeed);

// The acceleration, m/s², with a leader `gap` metres ahead bumper to bumper; a free road is
// an infinite gap. A gap of zero or less (the cars touch) brakes as hard as the car can.
// Held to [-maxBraking, maxAcceleration].
float IdmAcceleration(const IdmParams& p, float speed, float gap, float closingSpeed);

// The speed after `dt` at that acceleration: braking stops a car, it never reverses it.
float IdmNextSpeed(float speed, float acceleration, float dt);

}  // namespace tolvan
