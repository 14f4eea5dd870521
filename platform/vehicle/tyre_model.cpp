/*
 * Merges slip ratio and slip angle into one normalised slip, rho, and reads both friction curves
 * there. CombinedSlip and ForwardSlipStiffness repeat the same calculation, so slope times kappa
 * equals the forward force.
 */
#include "platform/vehicle/tyre_model.h"

#include <algorithm>
#include <cmath>

namespace tolvan {

namespace {
float PeakSlip(const WheelFrictionCurve& c) { return std::max(c.extremumSlip, 1e-3f); }

// Curve value over normalised slip, with its limit at zero (the curve's start slope).
float CurveOverRho(const WheelFrictionCurve& c, float rho) {
  // Avoids dividing by zero when the tyre has no slip.
  if (rho < 1e-4f) return 2.0f * c.extremumValue * c.stiffness;
  return c.Evaluate(rho * PeakSlip(c)) / rho;
}
}  // namespace

float TyreGrip::LoadScale(float load) const {
  if (nominalLoad <= 0 || load <= 0) return 1.0f;
  // Twice the nominal load gives 2^-0.12, about 0.92 of the grip per newton.
  return std::clamp(std::pow(load / nominalLoad, -loadSensitivity), 0.6f, 1.4f);
}

TyreForce CombinedSlip(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways, float load,
                       float gripScale, float kappa, float alpha) {
  TyreForce t;
  float sx = kappa / PeakSlip(forward), sy = alpha / PeakSlip(sideways);
  // With no slip angle rho is |sx|, and fx becomes g times the forward curve's own value.
  float rho = std::sqrt(sx * sx + sy * sy);
  float g = load * gripScale;
  t.fx = g * sx * CurveOverRho(forward, rho);
  t.fy = -g * sy * CurveOverRho(sideways, rho);
  return t;
}

float ForwardSlipStiffness(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways, float load,
                           float gripScale, float kappa, float alpha) {
  float sx = kappa / PeakSlip(forward), sy = alpha / PeakSlip(sideways);
  float rho = std::sqrt(sx * sx + sy * sy);
  return load * gripScale * CurveOverRho(forward, rho) / PeakSlip(forward);
}

float CamberGrip(float camberDeg) {
  float c = std::clamp(camberDeg, -10.0f, 15.0f);
  // Both branches meet at 1.045 for 3 degrees; 15 degrees gives 0.805.
  float g = c <= 3.0f ? 1.0f + 0.015f * std::max(c, -3.0f) : 1.045f - 0.02f * (c - 3.0f);
  return std::clamp(g, 0.8f, 1.05f);
}

}  // namespace tolvan
