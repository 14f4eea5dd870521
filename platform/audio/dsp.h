#pragma once
// Small building blocks shared by the synthesised sounds.
#include <cmath>
#include <cstdint>

namespace tolvan::dsp {

constexpr double kTwoPi = 6.283185307179586;

// Repeatable white noise in -1..1 from an index, so a sound can be rendered from any
// point in time without carrying generator state.
inline float Noise(uint64_t i) {
  uint64_t z = i + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return static_cast<float>(static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0);
}

// Noise held for `rate` steps a second of clip time: lower rates sound darker.
inline float HeldNoise(double t, double rate, uint64_t salt) {
  double k = std::floor(t * rate);
  return Noise(static_cast<uint64_t>(static_cast<int64_t>(k)) ^ (salt * 0x2545f4914f6cdd1dull));
}

inline double MidiToHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

inline float SmoothStep(float a, float b, float x) {
  float t = Clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// One-pole smoothing coefficient for a time constant in seconds at a given step.
inline float SmoothingCoeff(double tau, double step) { return static_cast<float>(1.0 - std::exp(-step / tau)); }

}  // namespace tolvan::dsp
