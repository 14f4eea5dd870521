// Per-step drive of the car: gear and torque through the drivetrain and differentials
// to the wheels, brakes, steering, air, and the assists. The slide itself comes from
// the tyres; the assists only steer and add yaw torque.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

namespace {
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
constexpr float kMaxLock = 50.0f;     // degrees, steering plus counter-steer help
constexpr float kSlideAngle = 12.0f;  // degrees: a slide from here on
constexpr float kSlideSpeed = 25.0f;  // km/h
// Traction control holds wheelspin back fully up to the first speed and fades out by the
// second, so standing starts are calm and nothing changes at once while driving.
constexpr float kTractionFull = 15.0f, kTractionGone = 35.0f;  // km/h
}  // namespace

float CarController::SlipOf(Vec3 v) const {
  Vec3 up = transform().up(), h = transform().forward();
  v = v - up * Dot(v, up);
  h = h - up * Dot(h, up);
  if (v.Length() < 2.0f) return 0;
  return std::atan2(Dot(Cross(h, v), up), Dot(h, v)) * kRad2Deg;
}

float CarController::SlipAngle() const {
  Rigidbody* rb = rigidbody();
  return rb ? SlipOf(rb->velocity()) : 0.0f;
}

float CarController::RearSlipAngle(Rigidbody& body) const {
  // The slip of the rear axle: a turn on grip slips 15-20° at the centre of mass when
  // slow, but its rear wheels roll along their path; a slide is the rear stepping out.
  Vec3 at{};
  int n = 0;
  for (auto& wr : wheels)
    if (Wheel* w = wr.get(); w && !w->isFront)
      if (WheelCollider* wc = w->wheelCollider()) {
        at = at + wc->transform().position();
        ++n;
      }
  return n == 0 ? SlipAngle() : SlipOf(body.GetPointVelocity(at * (1.0f / float(n))));
}

bool CarController::sliding() const {
  return speed() > kSlideSpeed && forwardSpeed() > 0 && std::fabs(SlipAngle()) > kSlideAngle;
}

bool CarController::Grounded() const {
  for (auto& wr : wheels)
    if (Wheel* w = wr.get())
      if (WheelCollider* wc = w->wheelCollider(); wc && wc->isActiveAndEnabled() && wc->isGrounded()) return true;
  return false;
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
  float limit = reverse ? 35.0f : topSpeed + limiterMargin + (nitroOn_.v ? nitroTopSpeedBonus : 0.0f);
  const SlideState& slide = slide_.v;
  const SlideIntent intent = memory_.v.intent;
  float engineT = engine.TorqueAt(rpm_.v) * drive;
  if (!reverse) engineT *= AssistThrottleShare(assists, assistTuning, slide, intent);
  if (kmh > limit)
    engineT = 0;
  else if (kmh > limit - 2.0f)
    engineT *= (limit - kmh) / 2.0f;  // eases into the top speed
  if (shiftTimer_.v > 0) engineT = 0;
  // A pulled handbrake declutches, as a driver does for the kick: the locked rear is not
  // fought by the engine, and an all-wheel-drive front does not pull the car straight.
  if (in.handbrake) engineT = 0;

  // The wheels by axle and side; the drive goes to the wheels authored as powered.
  struct Axle {
    WheelCollider* side[2] = {nullptr, nullptr};  // left, right
    int powered = 0;
  } axles[2];  // front, rear
  int count = 0;
  float drivenOmega = 0;
  for (auto& wr : wheels) {
    Wheel* w = wr.get();
    WheelCollider* wc = w ? w->wheelCollider() : nullptr;
    if (!wc || !wc->isActiveAndEnabled()) continue;
    ++count;
    wc->motorTorque = 0;
    if (!Driven(*w)) continue;
    Axle& ax = axles[w->isFront ? 0 : 1];
    int s = wc->LocalCenter().x < 0 ? 0 : 1;
    if (!ax.side[s]) {
      ax.side[s] = wc;
      ++ax.powered;
      drivenOmega += wc->angularVelocity();
    }
  }
  if (count == 0) return;
  int powered = axles[0].powered + axles[1].powered;
  if (powered) drivenOmega /= float(powered);

  // Torque to the driven wheels: the engine's drive, or its braking off the throttle.
  float wheelT = engineT * ratio * engine.finalDrive * (reverse ? -1.0f : 1.0f);
  if (drive == 0 && ratio > 0) wheelT = -Sign(drivenOmega) * engine.engineBraking * ratio * engine.finalDrive;
  float frontShare = axles[0].powered == 0 ? 0.0f : (axles[1].powered == 0 ? 1.0f : drivetrain.FrontShare());
  const float share[2] = {frontShare, 1.0f - frontShare};
  const Differential* diff[2] = {&drivetrain.frontDiff, &drivetrain.rearDiff};
  for (int a = 0; a < 2; ++a) {
    Axle& ax = axles[a];
    float t = wheelT * share[a];
    if (ax.side[0] && ax.side[1]) {
      float inertia = std::max(0.5f * ax.side[0]->mass * ax.side[0]->radius * ax.side[0]->radius, 0.05f);
      SplitAxleTorque(*diff[a], t, ax.side[0]->angularVelocity(), ax.side[1]->angularVelocity(), inertia, dt,
                      ax.side[0]->motorTorque, ax.side[1]->motorTorque);
    } else if (ax.side[0] || ax.side[1]) {
      (ax.side[0] ? ax.side[0] : ax.side[1])->motorTorque = t;
    }
  }

  float lock =
      maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * std::clamp(kmh / highSpeedSteerSpeed, 0.0f, 1.0f);
  const float beta = slide.beta;
  // Steering towards the slide has the full counter-steer lock at any speed.
  if (in.steer * beta > 0 && std::fabs(beta) > 5.0f && fwd > 0)
    lock = std::max(lock, std::min(counterSteerLock, std::fabs(beta) + lock));
  // In a drift a press into the turn asks to hold the slide, not to turn the wheels
  // against it: with the counter-steer help on, it steers less the further out the car is.
  if (in.steer * beta < 0 && fwd > 0) lock *= 1.0f - assists.counterSteer * DriftShare(std::fabs(beta));
  float steer = std::clamp(SteerWithAssist(in.steer * lock, in.steer,
                                           AssistCounterSteer(assists, assistTuning, slide, intent), intent, slide),
                           -kMaxLock, kMaxLock);

  const float rearGrip = AssistRearGrip(assists, assistTuning, slide, intent);
  const bool anyAssist = assists.counterSteer > 0 || assists.yawDamping > 0 || assists.stabiliser > 0;
  const float traction = anyAssist && !in.handbrake
                             ? std::clamp((kTractionGone - kmh) / (kTractionGone - kTractionFull), 0.0f, 1.0f)
                             : 0.0f;
  float loadShare = body.mass / float(count);
  PhysicsWorld& physics = *PhysicsOf(world());
  for (auto& wr : wheels) {
    Wheel* w = wr.get();
    WheelCollider* wc = w ? w->wheelCollider() : nullptr;
    if (!wc || !wc->isActiveAndEnabled()) continue;
    wc->brakeTorque = brakeIn * brakeTorque;
    wc->abs = true;
    wc->tractionControl = traction;
    wc->sideGrip = w->isFront ? 1.0f : rearGrip;
    if (in.handbrake && w->canHandbrake) {
      wc->brakeTorque += handbrakeTorque;
      wc->abs = false;
    }
    if (w->canSteer) wc->steerAngle = steer;
    wc->Simulate(body, physics, dt, loadShare);
  }
}

void CarController::Aerodynamics(Rigidbody& body) {
  Vec3 v = body.velocity();
  float sp = v.Length();
  if (sp < 0.1f) return;
  body.AddForce(v * (-airDrag * sp));
  // Downforce presses the tyres into the road; in the air there is no road to press on.
  if (Grounded()) body.AddForce(-transform().up() * (downforce * sp * sp));
}

void CarController::ReadSlide(Rigidbody& body, const CarInputs& pressed, float dt) {
  float beta = RearSlipAngle(body);
  // The slide's swing, smoothed a little: the difference of one step is noisy.
  float raw = dt > 0 ? (beta - lastBeta_.v) / dt : 0.0f;
  if (std::fabs(beta - lastBeta_.v) > 90.0f) raw = 0;  // wrapped round
  lastBeta_.v = beta;
  betaRate_.v += (raw - betaRate_.v) * 0.5f;
  const CarInputs& in = applied_.v;
  SlideState& s = slide_.v;
  s = {};
  s.beta = beta;
  s.betaRate = betaRate_.v;
  s.yawRate = Dot(body.angularVelocity(), transform().up()) * kRad2Deg;
  s.kmh = speed();
  s.throttle = in.throttle;
  s.steer = pressed.steer;
  s.handbrake = in.handbrake;
  s.forward = forwardSpeed() > 0;
  s.grounded = Grounded();
  TrackIntent(memory_.v, s, dt);
}

void CarController::ApplyAssists(Rigidbody& body) {
  float acc = AssistYawAcceleration(assists, assistTuning, slide_.v, memory_.v.intent);
  if (acc == 0) return;
  // A torque about the car's up axis, sized by the body's yaw inertia.
  float inertiaYaw = body.inertiaTensor.y > 0 ? body.inertiaTensor.y : body.mass;
  body.AddTorque(transform().up() * (acc * inertiaYaw));
}

}  // namespace tolvan
