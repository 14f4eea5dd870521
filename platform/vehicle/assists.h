#pragma once
// Driving assists, a player setting: they steer the front wheels and push the body with
// torques like any other force, and never set its velocity. Off leaves the tyres alone.
#include <string>

namespace tolvan {

enum class AssistPreset { Off = 0, Medium = 1, Strong = 2 };

// Strengths, 0 (off) to 1 (full).
struct AssistSettings {
  float counterSteer = 0;  // share of the slip angle the front wheels turn towards the slide
  float yawDamping = 0;    // damps the slide's swing as it nears the spin limit
  float stabiliser = 0;    // torque that pulls a held slide into the target band
  bool operator==(const AssistSettings&) const = default;
};

// How a car's assists act; each car carries its own.
struct AssistTuning {
  float bandLow = 36;  // degrees: the stabiliser's target band
  float bandHigh = 46;
  float spinAngle = 62;              // degrees: yaw damping is full from here
  float stabiliserGain = 18;         // rad/s² of yaw per radian out of the band, at full strength
  float stabiliserDamping = 3.5f;    // rad/s² per rad/s of the slide's swing
  float stabiliserPersistence = 12;  // rad/s² per radian-second held outside the band
  float yawDampingGain = 7;          // rad/s² per rad/s of swing past the spin limit
  float counterSteerScale = 1;       // times the preset's counter-steer share
  float minSpeed = 25;               // km/h below which nothing acts
};

AssistSettings AssistsFor(AssistPreset preset, const AssistTuning& tuning = {});
// The stored form: 0 off, 1 medium, 2 strong; anything else is absent.
bool AssistPresetFromInt(int stored, AssistPreset& out);
const char* AssistPresetName(AssistPreset p);  // "off", "medium", "strong"

// What the assists see of the slide in one step.
struct SlideState {
  float beta = 0;      // degrees, positive when the travel is right of the nose
  float betaRate = 0;  // degrees per second
  float kmh = 0;
  float throttle = 0;  // 0..1
  bool handbrake = false;
  bool forward = true;   // rolling forwards
  bool grounded = true;  // some wheel on the ground
  float outside = 0;     // degree-seconds the slide has spent outside the band lately
};

// Keeps `outside` up to date for one step: grows with the slide's distance from the band
// while the stabiliser holds it, fades otherwise.
float TrackOutsideBand(float outside, const AssistTuning& t, const SlideState& s, float dt);

// Yaw acceleration in rad/s² about the car's up axis (positive turns the nose right)
// that the yaw damping and the stabiliser ask for; times the yaw inertia it is a torque.
float AssistYawAcceleration(const AssistSettings& a, const AssistTuning& t, const SlideState& s);

// Steering the counter-steer assist adds, in degrees (positive right).
float AssistCounterSteer(const AssistSettings& a, const AssistTuning& t, const SlideState& s);

}  // namespace tolvan
