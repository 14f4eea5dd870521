/*
 * Turns the layout and differential settings into numbers: the front axle's torque share, and left
 * and right wheel torques that still add up to the axle's torque.
 */
#include "platform/vehicle/drivetrain.h"

#include <algorithm>

namespace tolvan {

float Differential::Locking() const {
  switch (kind) {
    case DiffKind::Open:
      return 0;
    case DiffKind::Limited:
      return std::clamp(locking, 0.0f, 1.0f);
    case DiffKind::Locked:
      return 1;
  }
  return 0;
}

float Drivetrain::FrontShare() const {
  switch (layout) {
    case DriveLayout::Rear:
      return 0;
    case DriveLayout::Front:
      return 1;
    case DriveLayout::AllWheel:
      return std::clamp(frontShare, 0.0f, 1.0f);
  }
  return 0;
}

void SplitAxleTorque(const Differential& diff, float axleTorque, float omegaLeft, float omegaRight, float inertia,
                     float dt, float& left, float& right) {
  left = right = 0.5f * axleTorque;
  float k = diff.Locking();
  if (k <= 0 || dt <= 0) return;
  // Torque on each wheel that equalises their speeds in one step: each moves half way.
  float transfer = k * (omegaLeft - omegaRight) * 0.5f * inertia / dt;
  // With speeds 12 and 10, inertia 1, dt 0.02 and full locking, transfer is 50, which brings both
  // wheels to 11.
  left -= transfer;
  right += transfer;
}

}  // namespace tolvan
