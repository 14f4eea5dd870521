#include "platform/vehicle/tyre_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/vehicle/drivetrain.h"
#include "platform/vehicle/wheel_collider.h"

namespace tolvan {
namespace {

struct Curves {
  WheelCollider wc;  // the authored defaults
  TyreForce At(float load, float kappa, float alphaDeg) const {
    return CombinedSlip(wc.forwardFriction, wc.sidewaysFriction, load, 1.0f, kappa, alphaDeg * kDeg2Rad);
  }
};

TEST(TyreModel, SideForceRisesToItsPeakThenFallsToTheAsymptoteAndOpposesTheSlip) {
  Curves c;
  const float load = 3000;
  const auto& side = c.wc.sidewaysFriction;
  float peakDeg = side.extremumSlip * kRad2Deg;
  float last = 0;
  for (float a = 0.5f; a <= peakDeg; a += 0.5f) {
    float fy = -c.At(load, 0, a).fy;
    EXPECT_GT(fy, last) << a;  // rising up to the peak
    last = fy;
  }
  EXPECT_NEAR(-c.At(load, 0, peakDeg).fy, load * side.extremumValue * side.stiffness, 1.0f);
  EXPECT_NEAR(-c.At(load, 0, 60).fy, load * side.asymptoteValue * side.stiffness, 1.0f);
  EXPECT_LT(-c.At(load, 0, 30).fy, -c.At(load, 0, peakDeg).fy);
  // Either side, the force pushes against the slip; no slip, no force.
  EXPECT_NEAR(c.At(load, 0, -5).fy, -c.At(load, 0, 5).fy, 1e-3f);
  EXPECT_EQ(c.At(load, 0, 0).fy, 0.0f);
  EXPECT_EQ(c.At(load, 0, 0).fx, 0.0f);
}

TEST(TyreModel, DriveForceFollowsTheForwardCurveAndBrakingIsItsMirror) {
  Curves c;
  const auto& fwd = c.wc.forwardFriction;
  for (float k : {0.02f, 0.06f, fwd.extremumSlip, 0.4f, 2.0f})
    EXPECT_NEAR(c.At(3000, k, 0).fx, 3000 * fwd.Evaluate(k), 1.0f) << k;
  EXPECT_NEAR(c.At(3000, -0.3f, 0).fx, -c.At(3000, 0.3f, 0).fx, 1e-3f);
}

TEST(TyreModel, GripPerNewtonFallsAsTheLoadRisesWhileTheForceStillGrows) {
  TyreGrip g;
  g.nominalLoad = 3000;
  g.loadSensitivity = 0.12f;
  EXPECT_FLOAT_EQ(g.LoadScale(3000), 1.0f);
  float light = g.LoadScale(1500), heavy = g.LoadScale(6000);
  EXPECT_GT(light, 1.0f);
  EXPECT_LT(heavy, 1.0f);
  EXPECT_GT(6000 * heavy, 3000 * 1.0f);      // twice the load still grips more in total...
  EXPECT_LT(6000 * heavy, 2 * 3000 * 1.0f);  // ...but less than twice as much
  // A bump-stop spike stays within bounds.
  EXPECT_GE(g.LoadScale(1e7f), 0.6f);
  EXPECT_LE(g.LoadScale(1.0f), 1.4f);
  g.loadSensitivity = 0;
  EXPECT_FLOAT_EQ(g.LoadScale(6000), 1.0f);
}

TEST(TyreModel, ASpinningTyreLosesSideGripAndASlidingOneLosesDrive) {
  Curves c;
  const float load = 3000, alpha = 6;
  float grip = -c.At(load, 0, alpha).fy;
  // Power-over: the same slip angle with the wheel spinning up.
  float spinning = -c.At(load, 0.5f, alpha).fy;
  float spinningHard = -c.At(load, 2.0f, alpha).fy;
  EXPECT_LT(spinning, 0.5f * grip);
  EXPECT_LT(spinningHard, spinning);
  // A locked wheel (handbrake) has little side grip left either.
  EXPECT_LT(-c.At(load, -1.0f, alpha).fy, 0.2f * grip);
  // Sideways at 40°, the drive the tyre can give is a fraction of its straight-line drive.
  EXPECT_LT(c.At(load, 0.1f, 40).fx, 0.3f * c.At(load, 0.1f, 0).fx);
  // The combined force never exceeds the larger peak.
  for (float k : {0.05f, 0.1f, 0.3f})
    for (float a : {3.0f, 9.0f, 20.0f}) {
      TyreForce t = c.At(load, k, a);
      EXPECT_LE(std::hypot(t.fx, t.fy), load * 1.0f + 1.0f) << k << " " << a;
    }
}

TEST(Differential, OpenSplitsEvenlyLockedEqualisesTheWheelsLimitedSitsBetween) {
  const float inertia = 1.0f, dt = 1.0f / 120.0f, torque = 800;
  struct Case {
    Differential diff;
    float speedGapLeft;  // share of the wheel-speed difference left after the step
  };
  Differential open{DiffKind::Open, 0.9f}, lsd0{DiffKind::Limited, 0.0f}, lsd1{DiffKind::Limited, 1.0f},
      lsdHalf{DiffKind::Limited, 0.5f}, locked{DiffKind::Locked, 0.0f};
  for (Case c : {Case{open, 1.0f}, Case{lsd0, 1.0f}, Case{lsdHalf, 0.5f}, Case{lsd1, 0.0f}, Case{locked, 0.0f}}) {
    float wl = 60, wr = 40, tl = 0, tr = 0;
    SplitAxleTorque(c.diff, torque, wl, wr, inertia, dt, tl, tr);
    EXPECT_NEAR(tl + tr, torque, 1e-2f);  // the axle's torque is all delivered
    // Free wheels (no road): the speeds after one step.
    float nl = wl + tl / inertia * dt, nr = wr + tr / inertia * dt;
    EXPECT_NEAR(nl - nr, (wl - wr) * c.speedGapLeft, 1e-3f) << c.diff.Locking();
    if (c.speedGapLeft == 1.0f) {
      EXPECT_FLOAT_EQ(tl, tr);
    }
  }
}

}  // namespace
}  // namespace tolvan
