#pragma once
// The individual synthesised sounds, made by MakeVoice (synth.cpp).
#include <algorithm>
#include <memory>

#include "platform/audio/clips.h"
#include "platform/audio/synth.h"

namespace tolvan::voices {

std::unique_ptr<Voice> Engine();
std::unique_ptr<Voice> Skid();
std::unique_ptr<Voice> Impact();
std::unique_ptr<Voice> Nitro();
std::unique_ptr<Voice> Music(int track);

// A finite sound that is a pure function of clip time, so it can start anywhere.
template <class Fn>
class TimedVoice : public Voice {
 public:
  TimedVoice(double length, Fn fn) : length_(length), fn_(fn) {}
  void Render(float* out, int frames, double t0, double step, const SoundControls&) override {
    for (int i = 0; i < frames; ++i) {
      const double t = t0 + i * step;
      if (t < 0 || t >= length_) {
        out[i] = 0;
        continue;
      }
      // Short fades at both ends: no click however the sound is cut.
      const double edge = std::min({t / 0.002, (length_ - t) / 0.005, 1.0});
      out[i] = static_cast<float>(edge * fn_(t));
    }
  }

 private:
  double length_;
  Fn fn_;
};

template <class Fn>
std::unique_ptr<Voice> Timed(const char* clipName, Fn fn) {
  return std::make_unique<TimedVoice<Fn>>(SynthClipLength(clipName), fn);
}

}  // namespace tolvan::voices
