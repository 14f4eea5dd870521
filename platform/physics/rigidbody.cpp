/*
 * Turns pushes from game code into sums that wait for the next physics step or velocities that
 * change at once. Forces, torques and angular impulses collect in force_ and torque_; linear
 * impulses and velocity changes go through the two setters, which count the write and hand the
 * body to the physics world while physics_ is set. Enabling adds the body to that world; disabling
 * or destroying it takes it out.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_world.h"
#include "platform/runtime/object.h"
#include "platform/runtime/world.h"

namespace tolvan {

void Rigidbody::SetVelocity(Vec3 v) {
  ++directWrites_.v;
  velocity_.v = v;
  if (physics_.v) physics_.v->PushVelocity(*this);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  ++directWrites_.v;
  angularVelocity_.v = w;
  if (physics_.v) physics_.v->PushVelocity(*this);
}

Vec3 Rigidbody::worldCenterOfMass() const { return transform().TransformPoint(centerOfMass); }

// Linear velocity plus spin × lever arm from the centre of mass: at 2 rad/s about +Y, a point 1 m
// along +X gains 2 m/s towards -Z.
Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
  return velocity_.v + Cross(angularVelocity_.v, worldPoint - worldCenterOfMass());
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (isKinematic) return;
  // The floor keeps force / m finite for a zero or negative mass.
  float m = mass > 1e-4f ? mass : 1e-4f;
  switch (mode) {
    case ForceMode::Force:
      force_.v += force;
      break;
    case ForceMode::Acceleration:
      // Scaled to newtons, because force_ holds forces: 2 m/s² on 70 kg adds 140 N.
      force_.v += force * m;
      break;
    case ForceMode::Impulse:
      SetVelocity(velocity_.v + force / m);
      break;
    case ForceMode::VelocityChange:
      SetVelocity(velocity_.v + force);
      break;
  }
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (isKinematic) return;
  AddForce(force, mode);
  // A force whose line passes through the centre of mass gives zero torque here.
  Vec3 torque = Cross(worldPoint - worldCenterOfMass(), force);
  AddTorque(torque, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      torque_.v += torque;
      break;
    case ForceMode::Acceleration:
      torque_.v += torque * (mass > 1e-4f ? mass : 1e-4f);
      break;
    // An angular impulse needs the inertia, which lives with the simulated body:
    // it is handed over as the equivalent torque over the next step.
    case ForceMode::Impulse: {
      // A step of zero or less would break the division below, so 1/120 s stands in; an impulse of
      // 1 then becomes a torque of 120.
      float dt = world().time().fixedDeltaTime > 0 ? world().time().fixedDeltaTime : 1.0f / 120.0f;
      torque_.v += torque * (1.0f / dt);
      break;
    }
    case ForceMode::VelocityChange:
      SetAngularVelocity(angularVelocity_.v + torque);
      break;
  }
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
  AddForce(transform().TransformDirection(localForce), mode);
}

bool Rigidbody::IsSleeping() const { return sleeping_.v; }

void Rigidbody::WakeUp() {
  if (physics_.v) physics_.v->Wake(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* p = PhysicsOf(world())) p->Add(*this);
}

void Rigidbody::OnDisable() {
  if (physics_.v) physics_.v->Remove(*this);
}

void Rigidbody::OnDestroy() {
  if (physics_.v) physics_.v->Remove(*this);
}

}  // namespace tolvan
