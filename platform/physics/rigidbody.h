#pragma once
// A simulated body. It gathers the colliders on its object and the objects below it
// into one compound shape. After every physics step the body's pose is written to its
// object; a pose set on the object by game code (a spawn, a reset) moves the body.
#include "platform/physics/colliders.h"
#include "platform/runtime/component.h"
#include "platform/runtime/math.h"

namespace tolvan {

enum class ForceMode {
  Force,           // newtons, over the next step
  Acceleration,    // m/s², over the next step, mass ignored
  Impulse,         // newton-seconds, at once
  VelocityChange,  // m/s, at once, mass ignored
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;          // linear: speed loses drag × dt of itself per second
  float angularDrag = 0.05f;  // the same for spin
  bool useGravity = true;
  bool isKinematic = false;          // moved by its transform only, pushes dynamic bodies
  Vec3 centerOfMass;                 // in the object's local space
  Vec3 inertiaTensor;                // diagonal, local; zero derives it from the shapes
  float maxAngularVelocity = 50.0f;  // rad/s
  bool canSleep = true;

  // World-space velocities (angular in rad/s).
  Vec3 velocity() const { return velocity_.v; }
  Vec3 angularVelocity() const { return angularVelocity_.v; }
  void SetVelocity(Vec3 v);
  void SetAngularVelocity(Vec3 w);
  // Velocities set from outside the step's own integration (the two setters above and
  // the velocity-change and impulse modes, which go through them): a count for checks
  // that driving code only pushes with forces.
  uint32_t directVelocityWrites() const { return directWrites_.v; }
  // Velocity of the body at a world point.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;
  Vec3 worldCenterOfMass() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- physics-world bookkeeping
  detail::Fresh<PhysicsWorld*> physics_;
  detail::Fresh<void*> record_;
  detail::Fresh<Vec3> velocity_, angularVelocity_;
  detail::Fresh<Vec3> force_, torque_;  // accumulated for the next step, world space
  detail::Fresh<bool> sleeping_;
  detail::Fresh<uint32_t> directWrites_;
};

}  // namespace tolvan
