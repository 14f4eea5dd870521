// The car's controls, engine and gearbox, nitro, and its collision hook. The per-step
// wheel drive and the assists are in car_drive.cpp.
#include "platform/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/autopilot.h"

namespace tolvan {

float EngineSpec::TorqueAt(float rpm) const {
  if (torqueCurve.empty() || rpm > maxRpm) return 0;
  if (rpm <= torqueCurve.front().rpm) return torqueCurve.front().torque;
  for (size_t i = 1; i < torqueCurve.size(); ++i) {
    const TorquePoint& a = torqueCurve[i - 1];
    const TorquePoint& b = torqueCurve[i];
    if (rpm <= b.rpm) {
      float t = b.rpm > a.rpm ? (rpm - a.rpm) / (b.rpm - a.rpm) : 1.0f;
      return a.torque + (b.torque - a.torque) * t;
    }
  }
  return torqueCurve.back().torque;
}

Rigidbody* CarController::rigidbody() const { return GetComponent<Rigidbody>(); }

float CarController::speed() const {
  Rigidbody* rb = rigidbody();
  return rb ? rb->velocity().Length() * 3.6f : 0.0f;
}

float CarController::forwardSpeed() const {
  Rigidbody* rb = rigidbody();
  return rb ? Dot(rb->velocity(), transform().forward()) : 0.0f;
}

float CarController::DriftAngle() const {
  Rigidbody* rb = rigidbody();
  if (!rb) return 0;
  Vec3 f = transform().forward(), v = rb->velocity();
  f.y = 0;
  v.y = 0;
  return AngleDeg(f, v);
}

void CarController::Awake() {
  // A template authored without its wheel list still drives with the wheels below it.
  bool any = false;
  for (auto& w : wheels) any = any || w;
  if (!any) {
    wheels.clear();
    for (Wheel* w : object().GetComponentsInChildren<Wheel>(true)) wheels.emplace_back(w);
  }
  if (wheels.empty() && !loggedNoWheels_.v) {
    loggedNoWheels_.v = true;
    world().log().Error("car \"" + object().name + "\" has no wheels: it will not drive");
  }
  if (!rigidbody()) world().log().Error("car \"" + object().name + "\" has no Rigidbody: it will not move");
  gear_.v = 1;
  rpm_.v = engine.idleRpm;
  for (auto& w : wheels)
    if (w) w->Realign();
}

bool CarController::Driven(const Wheel& w) const {
  if (!w.canPower) return false;
  // A layout that drives one axle leaves the other's powered wheels rolling free, unless
  // that axle is the only one with powered wheels.
  bool otherPowered = false;
  for (auto& wr : wheels)
    if (Wheel* o = wr.get(); o && o->canPower && o->isFront != w.isFront) otherPowered = true;
  if (!otherPowered) return true;
  float front = drivetrain.FrontShare();
  return w.isFront ? front > 0 : front < 1;
}

Autopilot* CarController::ActiveAutopilot() const {
  Autopilot* ap = GetComponent<Autopilot>();
  bool worldSwitch = usePlayerInput && world().input().autopilot;
  if (!ap && worldSwitch) ap = &object().AddComponent<Autopilot>();
  if (ap && ap->isActiveAndEnabled() && (ap->engaged || worldSwitch)) return ap;
  return nullptr;
}

CarInputs CarController::GatherInputs() const {
  if (!canControl) return {};
  if (Autopilot* ap = ActiveAutopilot()) return ap->Drive(*this, world().time().fixedDeltaTime);
  if (useExternalInputs) return externalInputs;
  if (!usePlayerInput) return {};
  // Keys, pads, on-screen pedals and steering buttons and the script all end up here.
  const Input& in = world().input();
  CarInputs c;
  c.throttle = in.Throttle();
  c.brake = in.Brake();
  c.nitro = in.Held(Control::Nitro);
  c.handbrake = in.Held(Control::Handbrake);
  c.steer = in.Steer();
  return c;
}

void CarController::ApplyCenterOfMass(Rigidbody& body) {
  if (Object* m = COM.get()) body.centerOfMass = transform().InverseTransformPoint(m->transform().position());
}

float CarController::ShiftAndRpm(float dt) {
  // Engine speed follows the driven wheels through the current ratio.
  float wheelOmega = 0;
  int n = 0;
  for (auto& wr : wheels)
    if (Wheel* w = wr.get(); w && Driven(*w))
      if (WheelCollider* wc = w->wheelCollider()) {
        wheelOmega += wc->angularVelocity();
        ++n;
      }
  if (n) wheelOmega /= float(n);
  int& gear = gear_.v;
  int top = static_cast<int>(engine.gearRatios.size());
  float ratio = gear < 0 ? engine.reverseRatio : (gear >= 1 && gear <= top ? engine.gearRatios[gear - 1] : 0.0f);
  float toRpm = ratio * engine.finalDrive * 60.0f / (2.0f * kPi);
  // A little past the limit reads as over it, so the torque curve's cut-off acts as the
  // rev limiter when the driven wheels spin up.
  rpm_.v = std::clamp(std::fabs(wheelOmega) * toRpm, engine.idleRpm, engine.maxRpm + 250.0f);
  // Shifts go by road speed, so wheelspin does not make the gearbox hunt.
  float radius = 0.34f;
  for (auto& wr : wheels)
    if (Wheel* w = wr.get())
      if (WheelCollider* wc = w->wheelCollider()) radius = wc->radius;
  float roadRpm = speed() / 3.6f / radius * toRpm;
  if (shiftTimer_.v > -1.0f) shiftTimer_.v -= dt;
  if (gear >= 1 && shiftTimer_.v <= 0) {
    if (roadRpm > engine.shiftUpRpm && gear < top) {
      ++gear;
      shiftTimer_.v = engine.shiftTime;
    } else if (roadRpm < engine.shiftDownRpm && gear > 1 && shiftTimer_.v <= -0.8f) {
      --gear;
      shiftTimer_.v = engine.shiftTime * 0.5f;
    }
  }
  return ratio;
}

void CarController::UpdateNitro(Rigidbody& body, float dt) {
  if (!applied_.v.nitro) {
    // The tank refills only while the button is let go, so an empty tank held down
    // stays empty instead of trickling in a push every other step.
    nitroOn_.v = false;
    nitroAmount = std::clamp(nitroAmount + nitroRefillRate * dt, 0.0f, 100.0f);
    return;
  }
  float want = nitroBurnRate * dt;
  float burnt = std::clamp(nitroAmount, 0.0f, want);
  nitroAmount = std::max(0.0f, nitroAmount - burnt);
  nitroOn_.v = burnt > 0;
  // The push is what the burnt nitro pays for: none from an empty tank.
  if (burnt > 0 && want > 0 && speed() < topSpeed + nitroTopSpeedBonus && forwardSpeed() > -1.0f)
    body.AddForce(transform().forward() * (nitroForce * body.mass * (burnt / want)));
}

void CarController::FixedUpdate() {
  Rigidbody* body = rigidbody();
  PhysicsWorld* physics = PhysicsOf(world());
  if (!body || !physics) return;
  float dt = world().time().fixedDeltaTime;
  ApplyCenterOfMass(*body);

  // Digital controls ramp so a tap on a phone button is a nudge, not a jerk.
  CarInputs raw = GatherInputs();
  CarInputs& in = applied_.v;
  auto approach = [dt](float cur, float target, float rate) {
    float d = target - cur, m = rate * dt;
    return cur + std::clamp(d, -m, m);
  };
  bool returning = raw.steer == 0 || raw.steer * in.steer < 0;
  in.steer = approach(in.steer, raw.steer, steerRate * (returning ? 1.6f : 1.0f));
  in.throttle = approach(in.throttle, raw.throttle, throttleRate);
  in.brake = approach(in.brake, raw.brake, throttleRate);
  in.handbrake = raw.handbrake;
  in.nitro = raw.nitro;

  UpdateNitro(*body, dt);
  ReadSlide(*body, raw, dt);
  DriveWheels(*body, dt);
  Aerodynamics(*body);
  ApplyAssists(*body);
}

void CarController::Update() {
  for (auto& w : wheels)
    if (Wheel* wh = w.get()) wh->UpdateModel();
}

void CarController::OnCollisionEnter(const Collision& c) {
  // The car's own crash handling: remember the hit; effects hang off these reads.
  ++crashes_.v;
  lastCrash_.v = c.relativeSpeed;
  lastCrashOther_.v = c.otherName;
  if (onCollision) onCollision(c.otherName, c.relativeSpeed);
}

void CarController::Teleport(Vec3 position, Quat rotation) {
  transform().SetPosition(position);
  transform().SetRotation(rotation);
  if (Rigidbody* rb = rigidbody()) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
  for (auto& w : wheels)
    if (Wheel* wh = w.get())
      if (WheelCollider* wc = wh->wheelCollider()) wc->ResetSpin();
  applied_.v = {};
}

}  // namespace tolvan
