#pragma once
// The car: engine, automatic gearbox, brakes, steering, nitro and an arcade drift model
// on top of the chassis Rigidbody and its WheelColliders. It reads the player's
// controls (the World's input state, set by keys, pads, on-screen buttons and the
// script) while it is the player's car and may be controlled, or an Autopilot's, or
// inputs set by code.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/vehicle/car_inputs.h"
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
  float rearBias = 0.7f;     // share of drive torque sent to the rear wheels
  float engineBraking = 25;  // N·m at the crank when off the throttle

  // Crank torque at `rpm` from the curve (clamped at its ends, 0 above maxRpm).
  float TorqueAt(float rpm) const;
};

// The arcade slide. Once the rear is out (more than `slideAngle` at speed), the steering
// asks for an angle rather than a wheel lock: into the turn for `targetAngle` +
// `angleRange`, neutral for `targetAngle`, counter-steer for less (the slide ends); a
// yaw helper holds that angle while the throttle is on.
struct DriftSpec {
  float handbrakeRearGrip = 0.4f;    // rear sideways grip while the handbrake is pulled
  float slideRearGrip = 0.8f;        // rear sideways grip while sliding on the throttle
  float counterSteerAssist = 0.85f;  // share of the slip angle the front wheels follow on their own
  float slideSteer = 0.5f;           // share of the normal lock the steering keeps in a slide
  float slideAngle = 12;             // degrees: a slide from here on
  float maxYawRate = 2.6f;           // rad/s, spin cap
  float sustainGain = 9.0f;          // rad/s² of yaw per radian the slide is off its wanted angle
  float sustainDamping = 3.0f;       // rad/s² per rad/s of slide-angle change
  float targetAngle = 40;            // degrees, steering neutral
  float angleRange = 16;             // degrees more (into the turn) or less (counter-steer)
  float maxAngle = 68;               // beyond this the car pulls itself straighter
  float scrub = 2.5f;                // m/s² of speed lost fully sideways, less at smaller angles
  float recoverGain = 3.0f;          // rad/s² per radian pulling a slide straight off the throttle
  float fadeSpeed = 100;             // km/h above which the wanted angle shrinks...
  float fadeRange = 50;              // ...to a light slide this much faster
  float minSpeed = 25;               // km/h below which no help acts
};

class CarController : public Component {
 public:
  // ---- authored
  std::vector<Ref<Wheel>> wheels;  // in order: front left, front right, rear left, rear right
  ObjectRef COM;                   // centre-of-mass marker, applied on every step
  ObjectRef hoodCameraPoint;       // where the hood view sits
  ObjectRef wheelCameraPoint;      // where the wheel view sits
  float topSpeed = 180;            // km/h
  EngineSpec engine;
  float brakeTorque = 2400;         // N·m per wheel at full brake
  float handbrakeTorque = 3500;     // N·m per rear wheel
  float maxSteerAngle = 36;         // degrees at a standstill
  float highSpeedSteerAngle = 12;   // degrees at `highSpeedSteerSpeed`
  float highSpeedSteerSpeed = 120;  // km/h
  float steerRate = 4.0f;           // steering input change per second (digital buttons ramp)
  float throttleRate = 5.0f;        // throttle and brake change per second
  float downforce = 1.2f;           // N per (m/s)² of speed: keeps the car planted when fast
  DriftSpec drift;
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
  // The rear is out: sliding past the drift model's slide angle at speed.
  bool sliding() const;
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
  void DriftAssist(Rigidbody& body, float dt);
  void UpdateNitro(Rigidbody& body, float dt);
  float ShiftAndRpm(float dt);
  Autopilot* ActiveAutopilot() const;

  detail::Fresh<CarInputs> applied_;
  detail::Fresh<int> gear_;
  detail::Fresh<float> rpm_, shiftTimer_, lastCrash_, rearGrip_, lastBeta_;
  detail::Fresh<std::string> lastCrashOther_;
  detail::Fresh<bool> nitroOn_;
  detail::Fresh<int> crashes_;
  detail::Fresh<bool> loggedNoWheels_;
};

}  // namespace tolvan
