#pragma once
// Tyre grip against slip: rises to an extremum, falls to an asymptote and stays there.
// A forgiving asymptote (not far below the extremum) keeps a slide catchable.

namespace tolvan {

struct WheelFrictionCurve {
  float extremumSlip = 0.1f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.75f;
  float stiffness = 1.0f;  // scales the whole curve

  // Grip coefficient for a slip of either sign (times stiffness, never negative).
  float Evaluate(float slip) const;
};

}  // namespace tolvan
