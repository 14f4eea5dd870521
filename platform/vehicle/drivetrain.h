#pragma once
// Which wheels the engine drives and how each axle's differential shares the torque.
namespace tolvan {

enum class DriveLayout { Rear, AllWheel, Front };
enum class DiffKind { Open, Limited, Locked };

struct Differential {
  DiffKind kind = DiffKind::Open;
  // Limited-slip only: 0 acts as open, 1 as locked.
  float locking = 0.3f;
  // The share of the speed difference between the two wheels it takes out in a step.
  float Locking() const;
};

struct Drivetrain {
  DriveLayout layout = DriveLayout::Rear;
  float frontShare = 0.4f;  // all-wheel drive: share of the torque to the front axle
  Differential frontDiff;
  Differential rearDiff;
  // Share of the drive torque to the front axle for this layout.
  float FrontShare() const;
};

// Splits `axleTorque` between the left and right wheel of an axle. The open share is
// half each; the locking part moves torque from the faster wheel to the slower one, as
// much as would bring both to one speed within the step `dt` (a locked axle) times the
// differential's locking. `inertia` is one wheel's spin inertia.
void SplitAxleTorque(const Differential& diff, float axleTorque, float omegaLeft, float omegaRight, float inertia,
                     float dt, float& left, float& right);

}  // namespace tolvan
