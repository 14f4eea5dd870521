#pragma once
// A ray-cast suspension wheel with its own tyre model. The wheel's object marks the
// top of the suspension travel; the ray goes down the car's own down axis for the
// suspension distance plus the radius. The car controller simulates its wheels every
// physics step, in its wheel order, and puts the tyre forces on the car's body.
#include "platform/physics/colliders.h"
#include "platform/runtime/component.h"
#include "platform/runtime/math.h"
#include "platform/vehicle/friction_curve.h"
#include "platform/vehicle/surface.h"
#include "platform/vehicle/tyre_model.h"

namespace tolvan {

class Rigidbody;
class PhysicsWorld;

struct JointSpring {
  float spring = 35000;  // N/m, from full extension
  float damper = 4500;   // N·s/m
};

struct WheelHit {
  Vec3 point;
  Vec3 normal;
  Vec3 forwardDir;
  Vec3 sidewaysDir;
  float force = 0;         // suspension load, N
  float forwardSlip = 0;   // slip ratio
  float sidewaysSlip = 0;  // slip angle, radians
  // What the wheel stands on. A handle: the hit is kept from step to step, and the
  // collider may be destroyed in between; it then reads as absent.
  Ref<Collider> collider;
  SurfaceKind surface = SurfaceKind::Asphalt;
};

class WheelCollider : public Component {
 public:
  float radius = 0.34f;
  float mass = 20.0f;  // spin inertia is that of a disc of this mass
  float suspensionDistance = 0.14f;
  JointSpring suspensionSpring;
  // The travel the spring and damper were chosen for; above 0, they scale with the
  // suspension distance so any ride height keeps the same share of its travel.
  float springTravel = 0;
  WheelFrictionCurve forwardFriction{0.12f, 1.0f, 0.8f, 0.8f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.16f, 1.0f, 0.7f, 0.75f, 1.0f};
  TyreGrip tyre;  // load sensitivity
  // Height above the contact, towards the wheel centre, at which tyre forces act; less
  // lean in hard turns the higher it is.
  float forceAppPointDistance = 0.25f;

  // Set by the car controller (or game code) before each step.
  float motorTorque = 0;  // N·m
  float brakeTorque = 0;  // N·m
  float steerAngle = 0;   // degrees about the car's up axis
  float camber = 0;       // degrees, top inwards for positive values on either side; a little grips more
                          // sideways, a lot less (CamberGrip)
  float sideGrip = 1;     // times the sideways grip (the assists shape the rear's)

  bool isGrounded() const { return grounded_.v; }
  bool GetGroundHit(WheelHit& hit) const;
  float rpm() const;
  float angularVelocity() const { return omega_.v; }    // rad/s, forward roll positive
  float compression() const { return compression_.v; }  // 0 extended .. 1 at the stop
  // Where the wheel centre is and how it is turned (steer, spin, camber), for drawing.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  // Wheel centre in the car body's local space.
  Vec3 LocalCenter() const;

  // One physics step of this wheel on `body`; `loadShare` is the body mass one wheel
  // may stop in a step (keeps slow-speed friction from overshooting).
  void Simulate(Rigidbody& body, PhysicsWorld& physics, float dt, float loadShare);
  // Stops the wheel's spin (after a teleport).
  void ResetSpin() { omega_.v = 0; }
  // Brake torque beyond what the road can take locks the wheel; with `abs` on it is
  // held back to the tyre's peak instead.
  bool abs = true;
  // Caps wheelspin near the tyre's peak, 0 (off) to 1 (full): the cap widens as it
  // fades, so the car can hand over smoothly as it gathers speed.
  float tractionControl = 0;

 private:
  detail::Fresh<bool> grounded_;
  detail::Fresh<WheelHit> hit_;
  detail::Fresh<float> omega_, spin_, compression_, travel_;
};

}  // namespace tolvan
