#pragma once
// Driving assists, a player setting: they steer the front wheels, feather the throttle,
// shape the rear tyres' grip and push the body with a yaw torque no larger than the
// tyres themselves could make. They never set its velocity. Off leaves the tyres alone.
//
// The player leads: a slide is held only while the steering says so (pressed into the
// turn lately, or the handbrake pulled). Steering centred or past counter for a moment
// means "let me out" and grip comes back; a press the other way with the gas on means
// "switch direction" and the slide is helped across. A nose-out slide (the nose pointing
// out of the bend the car is travelling round) is never held.
#include <string>

namespace tolvan {

enum class AssistPreset { Off = 0, Medium = 1, Strong = 2 };

// Strengths, 0 (off) to 1 (full).
struct AssistSettings {
  float counterSteer = 0;  // share of the slip angle the front wheels turn towards the slide
  float yawDamping = 0;    // damps the slide's swing as it nears the spin limit
  float stabiliser = 0;    // torque, throttle and rear grip that hold a slide near its angle
  bool operator==(const AssistSettings&) const = default;
};

// How a car's assists act; each car carries its own.
struct AssistTuning {
  float bandLow = 36;  // degrees: the held angle at a middling speed and gas, from low..high
  float bandHigh = 46;
  float slowWiden = 4;             // degrees wider at 40 km/h and narrower at 120 than at 80
  float throttleSpan = 14;         // degrees between no gas and full gas
  float spinAngle = 62;            // degrees: yaw damping is full from here
  float stabiliserGain = 14;       // rad/s² of yaw per radian off the held angle, at full strength
  float stabiliserDamping = 3.0f;  // rad/s² per rad/s of the slide's swing
  float maxYawAccel = 3.5f;        // rad/s²: the most yaw the assists ever add, about what tyres make
  float yawDampingGain = 7;        // rad/s² per rad/s of swing past the spin limit
  float counterSteerScale = 1;     // times the preset's counter-steer share
  float minSpeed = 25;             // km/h below which nothing acts
};

AssistSettings AssistsFor(AssistPreset preset, const AssistTuning& tuning = {});
// The stored form: 0 off, 1 medium, 2 strong; anything else is absent.
bool AssistPresetFromInt(int stored, AssistPreset& out);
const char* AssistPresetName(AssistPreset p);  // "off", "medium", "strong"

// What the assists see of the slide in one step.
struct SlideState {
  float beta = 0;      // degrees, positive when the travel is right of the nose
  float betaRate = 0;  // degrees per second
  float yawRate = 0;   // degrees per second, positive turning the nose right
  float kmh = 0;
  float throttle = 0;  // 0..1
  float steer = 0;     // the player's steering, -1 left .. 1 right
  bool handbrake = false;
  bool forward = true;   // rolling forwards
  bool grounded = true;  // some wheel on the ground
};

// What the player means, read from the controls over the last moments.
enum class SlideIntent { Hold, LetOut, Switch };

// The assists' memory from step to step.
struct AssistMemory {
  float sinceHold = 10;  // seconds since the steering last asked to hold the slide
  float sinceOpen = 10;  // seconds since the steering last did not press against the slide
  bool flicked = false;  // full against the slide, reached at once
  SlideIntent intent = SlideIntent::LetOut;
};

// Updates the intent for one step, from the controls as pressed. Steering into the turn,
// or a partial catch the other way, holds; centred, or a full press the other way off the
// gas, for 0.3 s lets out; a flick to full the other way on the gas switches, unless the
// slide is swinging out, when it is a catch.
void TrackIntent(AssistMemory& m, const SlideState& s, float dt);

// 0 in grip, 1 in a drift: the smooth hand-over between 5° and 25° of slip.
float DriftShare(float absBeta);
// The angle a held slide is steered to at this speed and gas, in degrees.
float HeldAngle(const AssistTuning& t, float kmh, float throttle);
// The slide's travel curves away from the way the nose points: nose out of the bend.
bool ReverseSlide(const SlideState& s);

// Yaw acceleration in rad/s² about the car's up axis (positive turns the nose right)
// that the yaw damping and the stabiliser ask for; times the yaw inertia it is a torque.
// Never more than the tuning's maxYawAccel times the strength.
float AssistYawAcceleration(const AssistSettings& a, const AssistTuning& t, const SlideState& s,
                            SlideIntent intent = SlideIntent::Hold);

// Steering the counter-steer assist adds, in degrees (positive right).
// Half of it when the player wants out, so the front tyres bring the nose back in line.
float AssistCounterSteer(const AssistSettings& a, const AssistTuning& t, const SlideState& s,
                         SlideIntent intent = SlideIntent::Hold);

// The front wheels' angle from the player's own steering (`player` degrees from a press
// of `press`, -1..1) and the assist's counter-steer, in degrees (positive right). A player
// already steering towards the slide is only topped up to the assist's angle, not pushed
// past their own, so their counter-steer is how they widen or tighten the line. A press
// held hard over, and a switch of direction, get the whole help on top, except a press
// held over on the gas once the slide `s` reads as letting out and is not swinging out:
// that is the player's own lock, widening the line, and is only topped up.
float SteerWithAssist(float player, float press, float assist, SlideIntent intent, const SlideState& s);

// Share of the player's throttle the engine gets: eased off a held slide that swings
// past its angle.
float AssistThrottleShare(const AssistSettings& a, const AssistTuning& t, const SlideState& s, SlideIntent intent);

// Times the rear tyres' sideways grip: a little less below the held angle, more above it,
// when the player wants out and while a switch pulls the tail back across.
float AssistRearGrip(const AssistSettings& a, const AssistTuning& t, const SlideState& s, SlideIntent intent);

}  // namespace tolvan
