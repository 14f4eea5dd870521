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
      a = {0.45f, 0.5f, 0.45f};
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
// Degrees to the band: positive below it, negative above, 0 inside.
float BandError(const AssistTuning& t, float absb) {
  return absb < t.bandLow ? t.bandLow - absb : (absb > t.bandHigh ? t.bandHigh - absb : 0.0f);
}
}  // namespace

float AssistYawAcceleration(const AssistSettings& a, const AssistTuning& t, const SlideState& s) {
  if (!Acts(t, s)) return 0;
  float absb = std::fabs(s.beta);
  if (absb < 10.0f) return 0;
  // Yaw this way grows the slide: the nose turns away from the travel.
  float grow = s.beta < 0 ? 1.0f : -1.0f;
  float swing = (s.beta < 0 ? -s.betaRate : s.betaRate) * kDeg2Rad;  // rad/s at which |β| grows
  float acc = 0;                                                     // along `grow`
  if (a.stabiliser > 0 && (s.throttle > 0.3f || s.handbrake || absb > t.bandHigh)) {
    // A slide the player holds on the throttle is drawn into the band and steadied there.
    float err = BandError(t, absb);
    if (s.handbrake) err = std::max(err, 0.0f);  // a pulled handbrake may swing further
    float ramp = std::clamp((absb - 10.0f) / 8.0f, 0.0f, 1.0f);
    // Firmer the further out, so the tyres cannot hold the slide just outside the band,
    // and a growing push on a slide they keep outside it for a while.
    float firm = 1.0f + std::fabs(err) / 2.0f;
    acc += a.stabiliser * ramp *
           (t.stabiliserGain * firm * err * kDeg2Rad + t.stabiliserPersistence * s.outside * kDeg2Rad -
            t.stabiliserDamping * swing);
  }
  if (a.yawDamping > 0 && swing > 0) {
    float near = std::clamp((absb - (t.spinAngle - 25.0f)) / 25.0f, 0.0f, 1.0f);
    acc -= a.yawDamping * near * t.yawDampingGain * swing;
  }
  return grow * acc;
}

float TrackOutsideBand(float outside, const AssistTuning& t, const SlideState& s, float dt) {
  float absb = std::fabs(s.beta);
  bool holding = Acts(t, s) && absb > 10.0f && (s.throttle > 0.3f || absb > t.bandHigh);
  outside += (holding ? BandError(t, absb) : 0.0f) * dt;
  outside *= 1.0f / (1.0f + 1.5f * dt);  // forgets in a second or so
  return std::clamp(outside, -15.0f, 15.0f);
}

float AssistCounterSteer(const AssistSettings& a, const AssistTuning& t, const SlideState& s) {
  if (!Acts(t, s) || a.counterSteer <= 0) return 0;
  // Past the band the wheels turn further still, so the front stops pushing the nose in.
  float past = std::max(0.0f, std::fabs(s.beta) - t.bandHigh);
  return a.counterSteer * (s.beta + (s.beta < 0 ? -past : past));
}

}  // namespace tolvan
