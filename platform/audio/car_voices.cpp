// The car's sounds: the engine note, tyre squeal, impacts and the nitro burst.
#include <algorithm>
#include <cmath>

#include "platform/audio/clips.h"
#include "platform/audio/dsp.h"
#include "platform/audio/voices.h"

namespace tolvan::voices {
namespace {

using dsp::Clamp01;
using dsp::kTwoPi;

// Controls arrive once per game frame; smoothing them over a few tens of milliseconds
// keeps the steps from being heard as zipper noise.
constexpr double kControlTau = 0.04;

// A harmonic series on the firing frequency whose brightness opens with the throttle,
// a half-order rumble (cylinders never fire quite evenly) and combustion noise pulsed
// by the firing cycle.
class EngineVoice : public Voice {
 public:
  void Render(float* out, int frames, double, double step, const SoundControls& c) override {
    const float rpmTarget = Clamp01(c.param), throttleTarget = Clamp01(c.param2);
    if (first_) {
      rpm_ = rpmTarget;
      throttle_ = throttleTarget;
      first_ = false;
    }
    const float k = dsp::SmoothingCoeff(kControlTau, 1.0 / kSampleRate);
    for (int i = 0; i < frames; ++i) {
      rpm_ += (rpmTarget - rpm_) * k;
      throttle_ += (throttleTarget - throttle_) * k;
      const double firing = 26.0 + 200.0 * rpm_;  // Hz at pitch 1: idle ~800 rpm to ~7000 rpm
      phase_ += firing * step;
      phase_ -= std::floor(phase_);
      subPhase_ += 0.5 * firing * step;
      subPhase_ -= std::floor(subPhase_);

      const float th = static_cast<float>(kTwoPi * phase_);
      const float s1 = std::sin(th), c1 = std::cos(th);
      const float bright = 0.35f + 0.5f * throttle_;
      // sin(k·θ) by the Chebyshev recurrence: one sine and one cosine a sample.
      float sum = 0, norm = 0, a = 1, sPrev = 0, s = s1;
      for (int h = 0; h < 8; ++h) {
        sum += a * s;
        norm += a;
        const float next = 2 * c1 * s - sPrev;
        sPrev = s;
        s = next;
        a *= bright;
      }
      const float sub = std::sin(static_cast<float>(kTwoPi * subPhase_));
      noiseLp_ += (dsp::Noise(noiseIndex_++) - noiseLp_) * 0.2f;
      float pulse = 0.5f + 0.5f * c1;
      pulse *= pulse;
      const float v = 0.62f * sum / norm + 0.2f * sub + noiseLp_ * pulse * (0.15f + 0.45f * throttle_);
      out[i] = v * (0.5f + 0.3f * throttle_ + 0.2f * rpm_) * 0.8f;
    }
  }

 private:
  bool first_ = true;
  float rpm_ = 0, throttle_ = 0, noiseLp_ = 0;
  double phase_ = 0, subPhase_ = 0;
  uint64_t noiseIndex_ = 0;
};

// A wavering squeal over resonant scrubbing noise; silent until the tyres really slide.
class SkidVoice : public Voice {
 public:
  void Render(float* out, int frames, double, double step, const SoundControls& c) override {
    const float target = Clamp01(c.param);
    if (first_) {
      slip_ = target;
      first_ = false;
    }
    const float k = dsp::SmoothingCoeff(kControlTau, 1.0 / kSampleRate);
    // Two-pole resonator for the scrub, tuned in clip time so pitch moves it too.
    const double w = kTwoPi * 2200.0 * step;
    const float r = 0.985f, b1 = static_cast<float>(2 * r * std::cos(w)), b2 = -r * r;
    for (int i = 0; i < frames; ++i) {
      slip_ += (target - slip_) * k;
      const float amp = dsp::SmoothStep(0.08f, 0.5f, slip_);
      vibrato_ += 5.5 * step;
      vibrato_ -= std::floor(vibrato_);
      const double f = (900.0 + 500.0 * slip_) * (1.0 + 0.025 * std::sin(kTwoPi * vibrato_));
      phase_ += f * step;
      phase_ -= std::floor(phase_);
      const float th = static_cast<float>(kTwoPi * phase_);
      const float tone = std::sin(th) + 0.35f * std::sin(2 * th) + 0.15f * std::sin(3 * th);
      const float y = (1 - r) * dsp::Noise(noiseIndex_++) + b1 * y1_ + b2 * y2_;
      y2_ = y1_;
      y1_ = y;
      out[i] = amp * (0.22f * tone + 0.8f * y);
    }
  }

 private:
  bool first_ = true;
  float slip_ = 0, y1_ = 0, y2_ = 0;
  double phase_ = 0, vibrato_ = 0;
  uint64_t noiseIndex_ = 0;
};

// Difference of neighbouring noise samples: a bright hiss.
double Hiss(double t, uint64_t salt) {
  return 0.5 * (dsp::HeldNoise(t, kSampleRate, salt) - dsp::HeldNoise(t - 1.0 / kSampleRate, kSampleRate, salt));
}

}  // namespace

std::unique_ptr<Voice> Engine() { return std::make_unique<EngineVoice>(); }
std::unique_ptr<Voice> Skid() { return std::make_unique<SkidVoice>(); }

std::unique_ptr<Voice> Impact() {
  return Timed("impact", [](double t) {
    // A body thump falling in pitch, crunching metal, and a short panel ring.
    const double thump = std::sin(kTwoPi * (48 * t + 90.0 / 25.0 * (1 - std::exp(-25 * t)))) * std::exp(-8 * t);
    const double crunch =
        dsp::HeldNoise(t, 6000, 11) * std::exp(-18 * t) + 0.5 * dsp::HeldNoise(t, 16000, 12) * std::exp(-40 * t);
    const double ring = 0.15 * std::sin(kTwoPi * 430 * t) * std::exp(-10 * t) +
                        0.08 * std::sin(kTwoPi * 1170 * t + 0.3) * std::exp(-16 * t);
    return 0.8 * (0.6 * thump + 0.4 * crunch + ring);
  });
}

std::unique_ptr<Voice> Nitro() {
  return Timed("nitro", [](double t) {
    // A hiss that swells into a rising roar and dies away.
    const double env = std::min(t / 0.06, 1.0) * (t < 0.8 ? 1.0 : std::max(0.0, 1 - (t - 0.8) / 0.6));
    const double whoosh = dsp::HeldNoise(t, 3000 + 5000 * t, 21);
    const double roar = std::sin(kTwoPi * (150 * t + 140 * t * t));
    return env * (0.45 * Hiss(t, 22) + 0.25 * whoosh + 0.15 * roar);
  });
}

}  // namespace tolvan::voices
