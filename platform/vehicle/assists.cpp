#include "platform/vehicle/assists.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/math.h"

namespace tolvan {

AssistSettings AssistsFor(AssistPreset preset, const AssistTuning& tuning) {
  AssistSettings a;
  switch (preset) {
    case AssistPreset::Off:
      break;
    case AssistPreset::Medium:
      a = {0.75f, 0.85f, 0.9f};
      break;
    case AssistPreset::Strong:
      a = {0.8f, 1.0f, 1.0f};
      break;
  }
  a.counterSteer = std::clamp(a.counterSteer * tuning.counterSteerScale, 0.0f, 1.0f);
  return a;
}

bool AssistPresetFromInt(int stored, AssistPreset& out) {
  if (stored < 0 || stored > 2) return false;
  out = static_cast<AssistPreset>(stored);
  return true;
}

const char* AssistPresetName(AssistPreset p) {
  switch (p) {
    case AssistPreset::Off:
      return "off";
    case AssistPreset::Medium:
      return "medium";
    case AssistPreset::Strong:
      return "strong";
  }
  return "off";
}

namespace {
bool Acts(const AssistTuning& t, const SlideState& s) { return s.grounded && s.forward && s.kmh > t.minSpeed; }
// The way the slide's turn goes: +1 when the nose points right of the travel.
float TurnOf(const SlideState& s) { return s.beta < 0 ? 1.0f : -1.0f; }
// rad/s at which |β| grows.
float Swing(const SlideState& s) { return -TurnOf(s) * s.betaRate * kDeg2Rad; }
// rad/s: a full press the other way while the slide swings out faster than this is a catch, not a switch.
constexpr float kCatchSwing = 0.35f;
constexpr float kFlick = 0.15f;  // seconds
}  // namespace

float DriftShare(float absBeta) {
  float x = std::clamp((absBeta - 5.0f) / 20.0f, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

float HeldAngle(const AssistTuning& t, float kmh, float throttle) {
  float mid = 0.5f * (t.bandLow + t.bandHigh);
  float speed = t.slowWiden * std::clamp((80.0f - kmh) / 40.0f, -1.0f, 1.0f);
  float gas = t.throttleSpan * (std::clamp(throttle, 0.0f, 1.0f) - 0.7f);
  return std::clamp(mid + speed + gas, 10.0f, 60.0f);
}

bool ReverseSlide(const SlideState& s) {
  if (std::fabs(s.beta) < 5.0f) return false;
  // The travel's own heading turns at the yaw rate plus the slip's.
  float pathRate = s.yawRate + s.betaRate;
  return pathRate * TurnOf(s) < -8.0f;
}

void TrackIntent(AssistMemory& m, const SlideState& s, float dt) {
  const float st = s.steer * TurnOf(s), absb = std::fabs(s.beta);
  const bool into = st > 0.2f, full = st < -0.85f;
  const bool holding = into || (st < -0.2f && !full) || s.handbrake;
  m.sinceHold = holding ? 0.0f : std::min(m.sinceHold + dt, 10.0f);
  // A switch is a flick: full the other way within a moment of not pressing that way. A
  // stick wound round to full lock as the slide grows is a catch.
  m.sinceOpen = st > -0.2f ? 0.0f : std::min(m.sinceOpen + dt, 10.0f);
  m.flicked = full && (m.flicked || m.sinceOpen <= kFlick);
  if (absb < 5.0f)
    m.intent = into || s.handbrake ? SlideIntent::Hold : SlideIntent::LetOut;
  else if (m.flicked && s.throttle > 0.5f && !s.handbrake &&
           (m.intent == SlideIntent::Switch || Swing(s) < kCatchSwing))
    m.intent = SlideIntent::Switch;
  else
    m.intent = m.sinceHold > 0.3f ? SlideIntent::LetOut : SlideIntent::Hold;
}

float AssistYawAcceleration(const AssistSettings& a, const AssistTuning& t, const SlideState& s, SlideIntent intent) {
  if (!Acts(t, s)) return 0;
  float absb = std::fabs(s.beta);
  float share = DriftShare(absb);
  if (share <= 0) return 0;
  float swing = Swing(s);
  float acc = 0;  // along the slide's growth
  if (a.stabiliser > 0 && intent == SlideIntent::Hold && !ReverseSlide(s)) {
    float err = HeldAngle(t, s.kmh, s.throttle) - absb;
    if (s.handbrake) err = std::max(err, 0.0f);  // a pulled handbrake may swing further
    acc += a.stabiliser * share * (t.stabiliserGain * err * kDeg2Rad - t.stabiliserDamping * swing);
  } else if (a.stabiliser > 0 && intent == SlideIntent::Switch) {
    // Pushed over until it is on the other side, where a press into the new turn holds it.
    acc -= a.stabiliser * share * t.maxYawAccel;
  }
  if (a.yawDamping > 0 && swing > 0) {
    float near = std::clamp((absb - (t.spinAngle - 25.0f)) / 25.0f, 0.0f, 1.0f);
    acc -= a.yawDamping * near * t.yawDampingGain * swing;
  }
  float cap = t.maxYawAccel * std::max(a.stabiliser, a.yawDamping);
  return TurnOf(s) * std::clamp(acc, -cap, cap);
}

float AssistCounterSteer(const AssistSettings& a, const AssistTuning& t, const SlideState& s, SlideIntent intent) {
  if (!Acts(t, s) || a.counterSteer <= 0) return 0;
  // Past the band the wheels turn further still, so the front stops pushing the nose in.
  // A slide swinging out is met early, as a driver's hands do, by where it will be in a
  // tenth of a second or so.
  float past = std::max(0.0f, std::fabs(s.beta) - t.bandHigh);
  float lead = std::clamp(s.betaRate * 0.12f, -25.0f, 25.0f) * DriftShare(std::fabs(s.beta));
  float share = intent == SlideIntent::LetOut ? 0.5f : 1.0f;
  if (intent == SlideIntent::Switch) share = 1.5f;  // the wheels lead the nose over to the new side
  return share * a.counterSteer * (s.beta + (s.beta < 0 ? -past : past) + lead);
}

float SteerWithAssist(float player, float press, float assist, SlideIntent intent, const SlideState& s) {
  if (player * assist <= 0 || intent == SlideIntent::Switch) return player + assist;
  // A press held hard over (a button, a stick at its stop) gets the whole help on top:
  // that is a catch, and the wheels go as far as they can. Held there on the gas once the
  // slide reads as letting out, and the slide not swinging out, it is the player's own
  // lock, only topped up, so it widens the line rather than straightening it.
  const bool ownLock = intent == SlideIntent::LetOut && s.throttle > 0.5f && Swing(s) <= kCatchSwing;
  float full = ownLock ? 0.0f : std::clamp((std::fabs(press) - 0.95f) / 0.05f, 0.0f, 1.0f);
  float big = std::fabs(player) >= std::fabs(assist) ? player : assist;
  float small = big == player ? assist : player;
  return big + full * small;
}

float AssistThrottleShare(const AssistSettings& a, const AssistTuning& t, const SlideState& s, SlideIntent intent) {
  if (a.stabiliser <= 0 || intent == SlideIntent::Switch || !Acts(t, s)) return 1;
  // Wheelspin is what swings the tail round, so easing the gas is the first way to hold
  // a slide at its angle, and the way out of one the player wants to leave.
  const float absb = std::fabs(s.beta);
  const float target = intent == SlideIntent::Hold && !ReverseSlide(s) ? HeldAngle(t, s.kmh, s.throttle) : 0.0f;
  const float over = absb - target;
  if (over <= 0) return 1;
  const float swingDeg = Swing(s) * kRad2Deg;
  float cut = std::clamp(over / 12.0f + swingDeg / 90.0f, 0.0f, 1.0f);
  return 1.0f - std::min(1.0f, 1.8f * a.stabiliser) * DriftShare(absb) * cut;
}

float AssistRearGrip(const AssistSettings& a, const AssistTuning& t, const SlideState& s, SlideIntent intent) {
  if (a.stabiliser <= 0 || !Acts(t, s)) return 1;
  float share = a.stabiliser * DriftShare(std::fabs(s.beta));
  switch (intent) {
    case SlideIntent::Hold:
      if (ReverseSlide(s)) return 1.0f + 0.1f * share;
      return 1.0f -
             0.15f * share * std::clamp((HeldAngle(t, s.kmh, s.throttle) - std::fabs(s.beta)) / 15.0f, -1.0f, 1.0f);
    case SlideIntent::LetOut:
      return 1.0f + 0.45f * share;
    case SlideIntent::Switch:
      // The rear biting again is what pulls the tail back across; the push and the
      // steering take it out on the other side.
      return 1.0f + 0.5f * share;
  }
  return 1;
}

}  // namespace tolvan
