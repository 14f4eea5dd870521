#include "content/car_handling.h"

#include <algorithm>

#include "content/cars.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/wheel.h"

namespace tolvan {

namespace {

CarHandling Sparrow() {
  // Light and rear-driven through a loose limited-slip (an open one spins its inside wheel
  // off the line and pulls the car aside), with rear tyres that let go sharply past their
  // peak: it snaps round if the thumb is late.
  CarHandling h;
  h.name = "Sparrow";
  h.drivetrain.layout = DriveLayout::Rear;
  h.drivetrain.rearDiff = {DiffKind::Limited, 0.2f};
  h.torqueScale = 0.9f;
  h.revShape = 0.4f;
  h.mass = 1050;
  h.frontWeight = 0.52f;
  h.yawInertia = 0.85f;
  h.rearAsymptote = 0.68f;
  h.rearPeakSlip = 0.13f;
  h.comHeight = 0.52f;
  h.finalDrive = 4.4f;
  h.downforce = 0.6f;
  h.assists.bandLow = 38;
  h.assists.bandHigh = 46;
  h.assists.slowWiden = 6;
  h.assists.yawDampingGain = 8;
  return h;
}

CarHandling Vandal() {
  // All-wheel drive sending 40% to the front: the front axle pulls the car
  // straight out of a slide as soon as the throttle is on.
  CarHandling h;
  h.name = "Vandal";
  h.drivetrain.layout = DriveLayout::AllWheel;
  h.drivetrain.frontShare = 0.4f;
  h.drivetrain.frontDiff = {DiffKind::Open, 0};
  h.drivetrain.rearDiff = {DiffKind::Limited, 0.4f};
  h.torqueScale = 1.1f;
  h.mass = 1300;
  h.frontWeight = 0.54f;
  h.rearAsymptote = 0.8f;
  h.comHeight = 0.55f;
  h.downforce = 1.6f;
  h.assists.bandLow = 31;
  h.assists.bandHigh = 39;
  h.assists.slowWiden = 4;
  h.assists.throttleSpan = 20;
  h.assists.stabiliserGain = 16;
  h.assists.counterSteerScale = 0.9f;
  return h;
}

CarHandling Tempest() {
  // Heavy and powerful, rear-driven through a limited-slip: too much throttle swings it
  // wide, so it needs a measured foot.
  CarHandling h;
  h.name = "Tempest";
  h.drivetrain.layout = DriveLayout::Rear;
  h.drivetrain.rearDiff = {DiffKind::Limited, 0.5f};
  h.torqueScale = 1.5f;
  h.revShape = -0.2f;
  h.mass = 1480;
  h.frontWeight = 0.5f;
  h.yawInertia = 1.1f;
  h.frontGrip = 1.05f;
  h.rearGrip = 1.05f;
  h.rearAsymptote = 0.72f;
  h.comHeight = 0.62f;
  h.finalDrive = 3.4f;
  h.downforce = 2.2f;
  h.assists.bandLow = 34;
  h.assists.bandHigh = 44;
  h.assists.throttleSpan = 18;
  return h;
}

CarHandling Kestrel() {
  // Rear-driven with a limited-slip that keeps both tyres spinning together: a steady,
  // balanced slide.
  CarHandling h;
  h.name = "Kestrel";
  h.drivetrain.layout = DriveLayout::Rear;
  h.drivetrain.rearDiff = {DiffKind::Limited, 0.6f};
  h.torqueScale = 1.15f;
  h.revShape = 0.2f;
  h.mass = 1180;
  h.frontWeight = 0.5f;
  h.rearAsymptote = 0.76f;
  h.comHeight = 0.56f;
  h.downforce = 1.8f;
  h.assists.bandLow = 34;
  h.assists.bandHigh = 42;
  return h;
}

CarHandling Nomad() {
  // Rear-driven with a locked differential: the rear pushes through the turn as one and
  // stays out once it is out.
  CarHandling h;
  h.name = "Nomad";
  h.drivetrain.layout = DriveLayout::Rear;
  h.drivetrain.rearDiff = {DiffKind::Locked, 1};
  h.torqueScale = 1.25f;
  h.revShape = -0.4f;
  h.mass = 1500;
  h.frontWeight = 0.53f;
  h.yawInertia = 1.05f;
  h.rearAsymptote = 0.74f;
  h.comHeight = 0.6f;
  h.finalDrive = 3.5f;
  h.downforce = 1.0f;
  h.assists.bandLow = 34;
  h.assists.bandHigh = 44;
  return h;
}

const std::vector<CarHandling>& Table() {
  static const std::vector<CarHandling> t = {Sparrow(), Vandal(), Tempest(), Kestrel(), Nomad()};
  return t;
}

// The air's drag that meets the engine's best push at `kmh`: the car's top speed comes
// from its power against the air, not from the limiter.
float DragFor(const EngineSpec& e, float radius, float kmh) {
  const float v = std::max(kmh, 30.0f) / 3.6f;
  float push = 0;
  for (float ratio : e.gearRatios) {
    float rpm = v / radius * ratio * e.finalDrive * 60.0f / (2.0f * kPi);
    push = std::max(push, e.TorqueAt(rpm) * ratio * e.finalDrive / radius);
  }
  return push / (v * v);
}

}  // namespace

const CarHandling* FindCarHandling(const std::string& name) {
  for (const CarHandling& h : Table())
    if (h.name == name) return &h;
  return nullptr;
}

const CarHandling* CarHandlingTable(size_t& count) {
  count = Table().size();
  return Table().data();
}

void ApplyCarHandling(Object& car, const CarSpec& spec, const CarHandling& h) {
  auto* rb = car.GetComponent<Rigidbody>();
  auto* cc = car.GetComponent<CarController>();
  if (!rb || !cc) return;
  const float massRatio = h.mass / std::max(rb->mass, 1.0f);
  rb->mass = h.mass;
  rb->inertiaTensor = rb->inertiaTensor * massRatio;
  rb->inertiaTensor.y *= h.yawInertia;

  // The weight's spread: the centre-of-mass marker and its rest and shifted spots move
  // together along the car.
  const float halfBase = spec.wheelBase * 0.5f;
  const float z = std::clamp(h.frontWeight, 0.3f, 0.7f) * spec.wheelBase - halfBase;
  for (const char* marker : {"COM", "DefaultPos", "FFPos"})
    if (Transform* m = car.transform().Find(marker)) {
      float shift = m->object().name == "FFPos" ? 1.0f : 0.0f;
      m->localPosition.z = z + shift;
      m->localPosition.y = h.comHeight;  // the car's origin rests on the road
    }

  cc->drivetrain = h.drivetrain;
  cc->assistTuning = h.assists;
  cc->assists = AssistsFor(AssistPreset::Medium, h.assists);
  cc->engine.finalDrive = h.finalDrive;
  cc->downforce = h.downforce;
  cc->topSpeed = spec.topSpeed;
  cc->limiterMargin = h.limiterMargin;
  EngineSpec base;
  cc->engine.torqueCurve = base.torqueCurve;
  for (auto& p : cc->engine.torqueCurve) {
    // Tilt about the middle of the rev range: more low down or more at the top.
    float t = (p.rpm - 0.5f * (base.idleRpm + base.maxRpm)) / (base.maxRpm - base.idleRpm);
    p.torque *= h.torqueScale * (1.0f + 0.5f * h.revShape * t);
  }
  cc->airDrag = DragFor(cc->engine, spec.wheelRadius, spec.topSpeed);

  const float g = 9.81f;
  for (auto& wr : cc->wheels) {
    Wheel* w = wr.get();
    WheelCollider* wc = w ? w->wheelCollider() : nullptr;
    if (!wc) continue;
    float axleShare = w->isFront ? h.frontWeight : 1.0f - h.frontWeight;
    // Springs carry the axle's weight with a third of the default travel left, and keep
    // that share of whatever ride height is chosen.
    wc->springTravel = spec.defaultSuspension;
    wc->suspensionSpring.spring = h.mass * g * axleShare / 2.0f / (spec.defaultSuspension * 2.0f / 3.0f);
    wc->suspensionSpring.damper = wc->suspensionSpring.spring * 0.12f;
    // Forces act low, near the contact, so braking loads the front axle as in a real car.
    wc->forceAppPointDistance = 0.05f;
    wc->tyre.nominalLoad = h.mass * g * axleShare / 2.0f;
    float grip = spec.grip * (w->isFront ? h.frontGrip : h.rearGrip);
    WheelCollider fresh;
    wc->forwardFriction = fresh.forwardFriction;
    wc->sidewaysFriction = fresh.sidewaysFriction;
    wc->forwardFriction.stiffness *= grip;
    wc->sidewaysFriction.stiffness *= grip;
    if (!w->isFront) {
      wc->sidewaysFriction.asymptoteValue = h.rearAsymptote * wc->sidewaysFriction.extremumValue;
      wc->sidewaysFriction.extremumSlip = h.rearPeakSlip;
    }
    bool driven =
        h.drivetrain.layout == DriveLayout::AllWheel || (w->isFront == (h.drivetrain.layout == DriveLayout::Front));
    w->canPower = driven;
  }
}

}  // namespace tolvan
