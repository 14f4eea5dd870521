// Per-step drive of the car: gear and torque to the wheels, brakes, steering, grip,
// and the drift model that keeps a slide holdable with digital controls.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

namespace {
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
float Approach(float cur, float target, float step) { return cur + std::clamp(target - cur, -step, step); }
constexpr float kMaxLock = 50.0f;  // degrees, steering plus counter-steer help
}  // namespace

float CarController::SlipAngle() const {
  Rigidbody* rb = rigidbody();
  if (!rb) return 0;
  Vec3 up = transform().up(), h = transform().forward(), v = rb->velocity();
  v = v - up * Dot(v, up);
  h = h - up * Dot(h, up);
  if (v.Length() < 2.0f) return 0;
  return std::atan2(Dot(Cross(h, v), up), Dot(h, v)) * kRad2Deg;
}

bool CarController::sliding() const {
  return speed() > drift.minSpeed && forwardSpeed() > 0 && std::fabs(SlipAngle()) > drift.slideAngle;
}

void CarController::DriveWheels(Rigidbody& body, float dt) {
  const CarInputs& in = applied_.v;
  const float fwd = forwardSpeed();
  const float kmh = speed();
  int& gear = gear_.v;

  // Brake held at a standstill selects reverse; gas at a standstill takes it out again.
  if (gear >= 1 && in.brake > 0.5f && in.throttle == 0 && fwd < 0.5f) gear = -1;
  if (gear == -1 && in.throttle > 0.5f && fwd > -0.5f) gear = 1;
  const bool reverse = gear == -1;
  const float drive = reverse ? in.brake : in.throttle;
  const float brakeIn = reverse ? in.throttle : in.brake;

  float ratio = ShiftAndRpm(dt);
  float limit = reverse ? 35.0f : topSpeed + (nitroOn_.v ? nitroTopSpeedBonus : 0.0f);
  float engineT = engine.TorqueAt(rpm_.v) * drive;
  if (kmh > limit)
    engineT = 0;
  else if (kmh > limit - 2.0f)
    engineT *= (limit - kmh) / 2.0f;  // eases into the top speed
  if (shiftTimer_.v > 0) engineT = 0;
  float wheelT = engineT * ratio * engine.finalDrive * (reverse ? -1.0f : 1.0f);

  int frontPowered = 0, rearPowered = 0, count = 0;
  for (auto& wr : wheels)
    if (Wheel* w = wr.get(); w && w->wheelCollider()) {
      ++count;
      if (w->canPower) (w->isFront ? frontPowered : rearPowered)++;
    }
  if (count == 0) return;
  float rearShare = frontPowered == 0 ? 1.0f : (rearPowered == 0 ? 0.0f : engine.rearBias);

  float lock =
      maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * std::clamp(kmh / highSpeedSteerSpeed, 0.0f, 1.0f);
  float beta = SlipAngle();
  bool sliding = kmh > drift.minSpeed && fwd > 0 && std::fabs(beta) > drift.slideAngle;
  float assist = (kmh > drift.minSpeed && fwd > 0) ? drift.counterSteerAssist * beta : 0.0f;
  float steer = std::clamp(in.steer * lock * (sliding ? drift.slideSteer : 1.0f) + assist, -kMaxLock, kMaxLock);

  // Rear grip: dropped by the handbrake, lowered while powering through a slide, and
  // won back gradually so a slide does not snap straight.
  float gripTarget = 1.0f;
  if (in.handbrake)
    gripTarget = drift.handbrakeRearGrip;
  else if (std::fabs(beta) > 12.0f && drive > 0.5f && kmh > drift.minSpeed)
    gripTarget = drift.slideRearGrip;
  float& rearGrip = rearGrip_.v;
  rearGrip = Approach(rearGrip, gripTarget, (gripTarget < rearGrip ? 8.0f : 1.5f) * dt);

  float loadShare = body.mass / float(count);
  PhysicsWorld& physics = *PhysicsOf(world());
  for (auto& wr : wheels) {
    Wheel* w = wr.get();
    WheelCollider* wc = w ? w->wheelCollider() : nullptr;
    if (!wc || !wc->isActiveAndEnabled()) continue;
    float t = 0;
    if (w->canPower) {
      t = w->isFront ? wheelT * (1.0f - rearShare) / float(frontPowered) : wheelT * rearShare / float(rearPowered);
      if (drive == 0 && ratio > 0)  // engine braking off the throttle
        t = -Sign(wc->angularVelocity()) * engine.engineBraking * ratio * engine.finalDrive /
            float(frontPowered + rearPowered);
    }
    wc->motorTorque = t;
    wc->brakeTorque = brakeIn * brakeTorque;
    wc->abs = true;
    wc->tractionControl = !sliding && !in.handbrake;
    if (in.handbrake && w->canHandbrake) {
      wc->brakeTorque += handbrakeTorque;
      wc->abs = false;
    }
    if (w->canSteer) wc->steerAngle = steer;
    wc->forwardGripScale = 1.0f;
    wc->sidewaysGripScale = w->isFront ? 1.0f : rearGrip;
    wc->Simulate(body, physics, dt, loadShare);
  }

  Vec3 v = body.velocity();
  body.AddForce(-transform().up() * (downforce * v.SqrLength()));
}

void CarController::DriftAssist(Rigidbody& body, float dt) {
  Vec3 up = transform().up();
  Vec3 w = body.angularVelocity();
  float yaw = Dot(w, up);
  float beta = SlipAngle();
  float betaRate = (beta - lastBeta_.v) / dt;
  lastBeta_.v = beta;
  bool grounded = false;
  for (auto& wr : wheels)
    if (Wheel* wh = wr.get())
      if (WheelCollider* wc = wh->wheelCollider()) grounded = grounded || wc->isGrounded();
  if (!grounded) return;

  float dyaw = 0;  // yaw rate change this step
  // Spin cap: above it, the excess yaw rate bleeds away quickly.
  if (std::fabs(yaw) > drift.maxYawRate) dyaw -= (yaw - Sign(yaw) * drift.maxYawRate) * std::min(1.0f, 12.0f * dt);

  float kmh = speed();
  float absb = std::fabs(beta);
  const CarInputs& in = applied_.v;
  if (kmh > drift.minSpeed && forwardSpeed() > 0 && absb > drift.slideAngle) {
    float grow = beta < 0 ? 1.0f : -1.0f;  // yaw this way grows the slide
    // Steering into the turn (against the travel side) asks for more angle.
    float into = -in.steer * Sign(beta);
    float want = drift.targetAngle + drift.angleRange * into;
    // Fast slides are kept shallow: at motorway speed a full slide is a spin waiting to happen.
    float fade = std::clamp((kmh - drift.fadeSpeed) / drift.fadeRange, 0.0f, 1.0f);
    want += (drift.slideAngle + 3.0f - want) * fade;
    if (in.handbrake) want = std::max(want, absb);  // a held handbrake may swing further
    float err = (want - absb) * kDeg2Rad;
    float growRate = Sign(beta) * betaRate * kDeg2Rad;  // rad/s at which |β| grows
    bool hold = in.throttle > 0.3f || absb > drift.maxAngle;
    if (hold) {
      float gain = absb > drift.maxAngle ? 2.0f * drift.sustainGain : drift.sustainGain;
      dyaw += grow * (gain * err - drift.sustainDamping * growRate) * dt;
    } else if (!in.handbrake) {
      dyaw -= grow * (drift.recoverGain * absb * kDeg2Rad + drift.sustainDamping * growRate) *
              dt;  // off the gas: straighten up
    }
    // Tyres scrubbing sideways cost speed.
    Vec3 v = body.velocity();
    float sp = v.Length();
    if (sp > 0.1f) body.AddForce(v * (-drift.scrub * std::sin(std::min(absb, 90.0f) * kDeg2Rad) * body.mass / sp));
  }
  if (dyaw != 0) body.SetAngularVelocity(w + up * dyaw);
}

}  // namespace tolvan
