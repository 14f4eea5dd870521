/*
 * Turns a slip of either sign into a grip value that climbs to a peak, eases to a plateau, and is
 * then scaled by stiffness and floored at zero.
 */
#include "platform/vehicle/friction_curve.h"

#include <cmath>

namespace tolvan {

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float v;
  if (extremumSlip <= 0) {
    v = asymptoteValue;
  } else if (s <= extremumSlip) {
    float x = s / extremumSlip;
    v = extremumValue * (2.0f * x - x * x);  // rises steeply, flat at the peak
  } else if (s < asymptoteSlip) {
    // Reached only when asymptoteSlip is above extremumSlip, so the divisor is positive.
    float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    v = extremumValue + (asymptoteValue - extremumValue) * (t * t * (3.0f - 2.0f * t));
  } else {
    v = asymptoteValue;
  }
  v *= stiffness;
  return v > 0 ? v : 0;
}

}  // namespace tolvan
