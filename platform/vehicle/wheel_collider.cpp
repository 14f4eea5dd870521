// Suspension and tyre forces of one wheel.
#include "platform/vehicle/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/runtime/object.h"

namespace tolvan {

namespace {
constexpr float kTwoPi = 2.0f * kPi;
// Below this forward speed the slip ratio uses it instead, so standing starts stay calm.
constexpr float kSlipSpeedFloor = 3.0f;
// Stiffness of the stop at full compression, as a multiple of the spring.
constexpr float kBumpStop = 8.0f;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// The object carrying the wheel's Rigidbody (the car), or the wheel's root.
const Object& CarOf(const Object& o) {
  const Object* car = &o;
  while (car->parent() && !car->GetComponent<Rigidbody>()) car = car->parent();
  return *car;
}
}  // namespace

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_.v) return false;
  hit = hit_.v;
  return true;
}

float WheelCollider::rpm() const { return omega_.v * 60.0f / kTwoPi; }

Vec3 WheelCollider::LocalCenter() const {
  const Transform& ct = CarOf(object()).transform();
  return ct.InverseTransformPoint(transform().position() - ct.up() * travel_.v);
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  const Transform& ct = CarOf(object()).transform();
  position = transform().position() - ct.up() * travel_.v;
  Vec3 local = ct.InverseTransformPoint(transform().position());
  float side = local.x < 0 ? -1.0f : 1.0f;  // left wheels lean the other way
  rotation = ct.rotation() * Quat::AxisAngle({0, 1, 0}, steerAngle) * Quat::AxisAngle({0, 0, 1}, side * camber) *
             Quat::AxisAngle({1, 0, 0}, spin_.v * kRad2Deg);
}

void WheelCollider::Simulate(Rigidbody& body, PhysicsWorld& physics, float dt, float loadShare) {
  const float inertia = std::max(0.5f * mass * radius * radius, 0.05f);
  const Vec3 up = body.transform().up();
  const Vec3 mount = transform().position();
  const float susp = std::max(suspensionDistance, 0.0f);
  RaycastHit rh;
  bool hit = physics.Raycast(mount, -up, susp + radius, &rh, &body);
  float& omega = omega_.v;

  if (!hit) {
    grounded_.v = false;
    travel_.v = susp;
    compression_.v = 0;
    omega += motorTorque / inertia * dt;
    float db = brakeTorque / inertia * dt;
    omega = std::fabs(omega) <= db ? 0.0f : omega - Sign(omega) * db;
    omega *= 1.0f / (1.0f + 0.5f * dt);  // bearing losses
    spin_.v = std::fmod(spin_.v + omega * dt, kTwoPi);
    return;
  }

  // ---- suspension
  float travel = rh.distance - radius;  // 0 = fully compressed
  float x = susp - travel;              // compression from full extension
  Vec3 mountVel = body.GetPointVelocity(mount);
  float xdot = -Dot(mountVel, up);  // compressing while the mount moves down
  const float rate = springTravel > 0 && susp > 0.005f ? springTravel / susp : 1.0f;
  const float spring = suspensionSpring.spring * rate, damper = suspensionSpring.damper * rate;
  float load = spring * std::max(x, 0.0f) + damper * xdot;
  if (travel < 0) load += kBumpStop * spring * (-travel);  // past the stop
  load = std::max(load, 0.0f);
  travel_.v = std::clamp(travel, 0.0f, susp);
  compression_.v = susp > 0 ? std::clamp(x / susp, 0.0f, 1.0f) : 1.0f;

  // ---- contact frame
  Vec3 n = rh.normal;
  Vec3 heading = body.transform().rotation().Rotate(Quat::AxisAngle({0, 1, 0}, steerAngle).Forward());
  Vec3 f = (heading - n * Dot(heading, n)).Normalized();
  Vec3 s = Cross(n, f);
  Vec3 vp = body.GetPointVelocity(rh.point);
  float vx = Dot(vp, f), vy = Dot(vp, s);

  // ---- slips: the sideways one is known from the motion; the forward one follows the
  // wheel's spin, integrated implicitly against the tyre's slope so the stiff tyre
  // cannot make the spin oscillate.
  const SurfaceKind surface = SurfaceOf(rh.collider);
  const SurfaceGrip ground = GripOf(surface);
  float grip = tyre.LoadScale(load) * ground.grip;
  float V = std::max(std::fabs(vx), kSlipSpeedFloor);
  float alpha = std::atan2(vy, std::max(std::fabs(vx), 0.5f));
  float kappa0 = (omega * radius - vx) / V;
  float a = ForwardSlipStiffness(forwardFriction, sidewaysFriction, load, grip, kappa0, alpha) / V;
  omega = (omega + dt / inertia * (motorTorque + a * radius * vx)) / (1.0f + dt * a * radius * radius / inertia);
  if (tractionControl > 0 && motorTorque != 0) {
    float cap = 1.5f * forwardFriction.extremumSlip * V / std::min(tractionControl, 1.0f);
    omega = std::clamp(omega, (vx - cap) / radius, (vx + cap) / radius);
  }
  float fwdPeak = load * grip * forwardFriction.extremumValue * forwardFriction.stiffness;
  float brake = brakeTorque;
  if (abs && brake > 0 && std::fabs(vx) > 1.0f) {
    brake = std::min(brake, fwdPeak * radius);
    // Past the peak the anti-lock lets the wheel roll up again.
    if (Sign(vx) * kappa0 < -1.5f * forwardFriction.extremumSlip) brake *= 0.2f;
  }
  float db = brake / inertia * dt;
  omega = std::fabs(omega) <= db ? 0.0f : omega - Sign(omega) * db;
  float kappa = (omega * radius - vx) / V;
  spin_.v = std::fmod(spin_.v + omega * dt, kTwoPi);

  // ---- forces: both slips share the tyre's grip
  TyreForce tf = CombinedSlip(forwardFriction, sidewaysFriction, load, grip, kappa, alpha);
  float fx = tf.fx, fy = tf.fy * std::max(sideGrip, 0.0f) * CamberGrip(camber);
  // Loose ground drags at the tyre, never more than stops the rolling within the step.
  if (ground.rolling > 0) {
    float stopX = loadShare * std::fabs(vx) / dt;
    fx -= Sign(vx) * std::min(ground.rolling * load, stopX);
  }
  // Never more than stops the sideways motion within this step.
  float stopY = loadShare * std::fabs(vy) / dt;
  fy = std::clamp(fy, -stopY, stopY);
  if (brake > 0 && omega == 0) {
    float stopX = loadShare * std::fabs(vx) / dt;  // a locked wheel does not push the car backwards
    fx = std::clamp(fx, -stopX, stopX);
  }

  Vec3 at = rh.point + up * forceAppPointDistance;
  body.AddForceAtPosition(up * load, mount);
  body.AddForceAtPosition(f * fx + s * fy, at);

  grounded_.v = true;
  WheelHit& h = hit_.v;
  h.point = rh.point;
  h.normal = n;
  h.forwardDir = f;
  h.sidewaysDir = s;
  h.force = load;
  h.forwardSlip = kappa;
  h.sidewaysSlip = alpha;
  h.collider = Ref<Collider>(rh.collider);
  h.surface = surface;
}

}  // namespace tolvan
