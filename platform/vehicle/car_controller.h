#pragma once
// The car: engine, automatic gearbox, drivetrain, brakes, steering, nitro and the
// driving assists on top of the chassis Rigidbody and its WheelColliders; slides come
// from the tyres (wheel_collider.h). It reads the player's controls (the World's input
// state, set by keys, pads, on-screen buttons and the script) while it is the player's
// car and may be controlled, or an Autopilot's, or inputs set by code.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/vehicle/assists.h"
#include "platform/vehicle/car_inputs.h"
#include "platform/vehicle/drivetrain.h"
#include "platform/vehicle/wheel.h"

namespace tolvan {

class Rigidbody;
class Autopilot;

struct TorquePoint {
  float rpm;
  float torque;  // N·m at the crank
};

struct EngineSpec {
  std::vector<TorquePoint> torqueCurve{{1000, 220}, {3000, 300}, {4500, 330}, {6000, 300}, {7000, 240}};
  float idleRpm = 900;
  float maxRpm = 7000;
  std::vector<float> gearRatios{3.3f, 2.2f, 1.6f, 1.22f, 0.98f, 0.8f};
  float reverseRatio = 3.2f;
  float finalDrive = 3.7f;
  float shiftUpRpm = 6300;
  float shiftDownRpm = 3000;
  float shiftTime = 0.15f;   // no drive torque while changing gear
  float engineBraking = 25;  // N·m at the crank when off the throttle

  // Crank torque at `rpm` from the curve (clamped at its ends, 0 above maxRpm).
  float TorqueAt(float rpm) const;
};

class CarController : public Component {
 public:
  // ---- authored
  std::vector<Ref<Wheel>> wheels;  // in order: front left, front right, rear left, rear right
  ObjectRef COM;                   // centre-of-mass marker, applied on every step
  ObjectRef hoodCameraPoint;       // where the hood view sits
  ObjectRef wheelCameraPoint;      // where the wheel view sits
  float topSpeed = 180;            // km/h
  float limiterMargin = 0;         // km/h above the top speed where the limiter cuts in
  EngineSpec engine;
  float brakeTorque = 2400;         // N·m per wheel at full brake
  float handbrakeTorque = 3500;     // N·m per rear wheel
  float maxSteerAngle = 36;         // degrees at a standstill
  float highSpeedSteerAngle = 12;   // degrees at `highSpeedSteerSpeed`
  float highSpeedSteerSpeed = 120;  // km/h
  float counterSteerLock = 42;      // degrees: full lock when steering towards a slide
  float steerRate = 4.0f;           // steering input change per second (digital buttons ramp)
  float throttleRate = 5.0f;        // throttle and brake change per second
  float downforce = 1.2f;           // N per (m/s)² of speed, on the ground only
  float airDrag = 0.4f;             // N per (m/s)² against the motion
  Drivetrain drivetrain;
  AssistSettings assists = AssistsFor(AssistPreset::Medium);
  AssistTuning assistTuning;
  // Nitro: amount 0..100, spent while held (with throttle or not), refilled when not.
  float nitroAmount = 100;
  float nitroBurnRate = 20;       // per second
  float nitroRefillRate = 5;      // per second
  float nitroForce = 6.0f;        // extra push in m/s² while it runs
  float nitroTopSpeedBonus = 30;  // km/h

  // ---- switches and hooks
  bool canControl = true;          // off: nothing drives the car (player, autopilot or code)
  bool usePlayerInput = true;      // this is the player's car
  bool useExternalInputs = false;  // drive from `externalInputs` (set by code) instead
  CarInputs externalInputs;
  // After the car's own crash handling: the other object's name and the impact's
  // relative speed in m/s.
  std::function<void(const std::string& otherName, float relativeSpeed)> onCollision;

  // ---- reads
  float speed() const;                         // km/h: body speed in m/s × 3.6
  float forwardSpeed() const;                  // m/s along the car's heading, negative backwards
  int currentGear() const { return gear_.v; }  // -1 reverse, 0 neutral, 1..n
  float engineRpm() const { return rpm_.v; }
  bool nitroRunning() const { return nitroOn_.v; }
  const CarInputs& inputs() const { return applied_.v; }  // after ramps
  // Degrees between the flat heading and the flat direction of travel, 0..180.
  float DriftAngle() const;
  // Signed degrees, positive when the car travels to the right of its nose.
  float SlipAngle() const;
  // The same at the rear axle: what the assists read as the slide.
  float RearSlipAngle(Rigidbody& body) const;
  // Signed degrees between the flat heading and a flat velocity; 0 under 2 m/s.
  float SlipOf(Vec3 velocity) const;
  // The rear is out: more than 12° off the travel at speed, rolling forwards.
  bool sliding() const;
  // What the assists read the player as asking for this step.
  SlideIntent slideIntent() const { return memory_.v.intent; }
  // The slide as the assists read it this step.
  const SlideState& slideState() const { return slide_.v; }
  Rigidbody* rigidbody() const;
  int crashCount() const { return crashes_.v; }
  float lastCrashSpeed() const { return lastCrash_.v; }
  const std::string& lastCrashOther() const { return lastCrashOther_.v; }  // name of the object last hit
  // Puts the car at a pose, still, wheels at rest.
  void Teleport(Vec3 position, Quat rotation);

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;

 private:
  CarInputs GatherInputs() const;
  void ApplyCenterOfMass(Rigidbody& body);
  void DriveWheels(Rigidbody& body, float dt);
  // The slide as the assists see it this step, and what the player means by it: read
  // from the controls as pressed, before the steering's ramp has caught up with them.
  void ReadSlide(Rigidbody& body, const CarInputs& pressed, float dt);
  void ApplyAssists(Rigidbody& body);
  void Aerodynamics(Rigidbody& body);
  bool Grounded() const;
  // The wheel takes drive torque: authored as powered, on an axle this drivetrain drives.
  bool Driven(const Wheel& w) const;
  void UpdateNitro(Rigidbody& body, float dt);
  float ShiftAndRpm(float dt);
  Autopilot* ActiveAutopilot() const;

  detail::Fresh<CarInputs> applied_;
  detail::Fresh<int> gear_;
  detail::Fresh<float> rpm_, shiftTimer_, lastCrash_, lastBeta_, betaRate_;
  detail::Fresh<SlideState> slide_;
  detail::Fresh<AssistMemory> memory_;
  detail::Fresh<std::string> lastCrashOther_;
  detail::Fresh<bool> nitroOn_;
  detail::Fresh<int> crashes_;
  detail::Fresh<bool> loggedNoWheels_;
};

}  // namespace tolvan
