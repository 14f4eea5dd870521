#pragma once
// Tyre force from slip: the forward and sideways friction curves combined through the
// normalised slip (each slip over its curve's extremum slip), so a tyre spinning or
// locked far past its peak has little side grip left, and one sliding sideways little
// drive. Grip per newton of load falls as the load rises.
#include "platform/vehicle/friction_curve.h"

namespace tolvan {

struct TyreForce {
  float fx = 0;  // along the wheel's roll, positive forwards
  float fy = 0;  // along the wheel's right, against the sideways slip
};

struct TyreGrip {
  float nominalLoad = 3000;       // N at which the curves hold as authored
  float loadSensitivity = 0.12f;  // grip per newton scales as (load / nominal) ^ -this
  // Grip scale for `load`, kept within 0.6..1.4 so a bump-stop spike stays sane.
  float LoadScale(float load) const;
};

// `kappa`: slip ratio (wheel surface speed minus road speed, over road speed);
// `alpha`: slip angle in radians, positive when the contact moves to the wheel's right.
TyreForce CombinedSlip(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways, float load,
                       float gripScale, float kappa, float alpha);

// Forward force per unit of slip ratio at this combined slip: the slope the wheel's
// spin is integrated against (finite at zero slip).
float ForwardSlipStiffness(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways, float load,
                           float gripScale, float kappa, float alpha);

// Sideways grip for a wheel's camber in degrees (top inwards positive): up to 3° leans
// the tyre into a turn and grips a little more, past it the contact patch narrows.
float CamberGrip(float camberDeg);

}  // namespace tolvan
