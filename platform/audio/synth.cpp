/*
 * Turns clip names into voices and runs them offline. MakeVoice picks the voice, with the click
 * and bank sounds written here as functions of clip time and handed to voices::Timed, which sets
 * their length and fades their ends. RenderClip takes a fresh voice from it and calls Render block
 * after block, in time order, into one buffer.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/clips.h"
#include "platform/audio/dsp.h"
#include "platform/audio/voices.h"

namespace tolvan {
namespace {

class SilentVoice : public Voice {
 public:
  void Render(float* out, int frames, double, double, const SoundControls&) override {
    std::fill(out, out + frames, 0.0f);
  }
};

std::unique_ptr<Voice> ClickVoice() {
  return voices::Timed("click", [](double t) {
    // The noise lasts 2 ms, 96 samples at kSampleRate. TimedVoice skips negative times, so the
    // cast to unsigned holds.
    const double tick = t < 0.002 ? 0.3 * dsp::Noise(static_cast<uint64_t>(t * kSampleRate)) : 0.0;
    return 0.5 * std::sin(dsp::kTwoPi * 2000 * t) * std::exp(-120 * t) + tick;
  });
}

// A banked drift: two bright notes a fifth apart, the second held a little, like a coin.
std::unique_ptr<Voice> BankVoice() {
  return voices::Timed("bank", [](double t) {
    auto note = [t](double start, double hz, double decay) {
      // Before its start u would be negative, and exp(-decay * u) would grow instead of fading.
      if (t < start) return 0.0;
      const double u = t - start;
      return (std::sin(dsp::kTwoPi * hz * u) + 0.3 * std::sin(dsp::kTwoPi * 2 * hz * u)) * std::exp(-decay * u);
    };
    return 0.3 * note(0, 988, 14) + 0.35 * note(0.08, 1480, 7);
  });
}

}  // namespace

std::unique_ptr<Voice> MakeVoice(std::string_view name) {
  if (name == "engine") return voices::Engine();
  if (name == "skid") return voices::Skid();
  if (name == "impact") return voices::Impact();
  if (name == "nitro") return voices::Nitro();
  if (name == "click") return ClickVoice();
  if (name == "bank") return BankVoice();
  if (int n = MusicTrackIndex(name); n >= 0) return voices::Music(n);
  return std::make_unique<SilentVoice>();
}

std::vector<float> RenderClip(std::string_view name, double seconds, float pitch, SoundControls controls,
                              double start) {
  std::vector<float> out(static_cast<size_t>(std::max(0.0, seconds) * kSampleRate));
  auto voice = MakeVoice(name);
  // In blocks, as the mixer renders, so stateful voices see their controls the same way.
  constexpr int kBlock = 512;
  const double step = static_cast<double>(pitch) / kSampleRate;
  for (size_t i = 0; i < out.size(); i += kBlock) {
    const int n = static_cast<int>(std::min<size_t>(kBlock, out.size() - i));
    // Each block's time comes from i, not from a running sum, so rounding does not build up: at
    // pitch 2 the second block starts 512 * 2 / 48000 = 0.0213 s in.
    voice->Render(out.data() + i, n, start + static_cast<double>(i) * step, step, controls);
  }
  return out;
}

}  // namespace tolvan
