#pragma once
// The synthesiser: every sound of the game is computed, none is read from a file.
// A voice renders a stretch of one clip into a float buffer, so sounds can be
// rendered and checked offline as well as played.
#include <memory>
#include <string_view>
#include <vector>

namespace tolvan {

constexpr int kSampleRate = 48000;

// The continuous controls a sound follows (AudioSource::param, param2):
//   "engine": param = RPM 0..1, param2 = throttle 0..1
//   "skid":   param = slip 0..1
// The other sounds ignore them.
struct SoundControls {
  float param = 0;
  float param2 = 0;
};

class Voice {
 public:
  virtual ~Voice() = default;
  // Writes `frames` mono samples starting at clip time `t0`; each sample moves `step`
  // seconds through the clip (1/kSampleRate at pitch 1, twice that at pitch 2), which
  // is how pitch changes the playback rate. Past a finite sound's end it writes silence.
  virtual void Render(float* out, int frames, double t0, double step, const SoundControls& c) = 0;
};

// A voice for a clip name; names the synthesiser does not know give a silent voice.
std::unique_ptr<Voice> MakeVoice(std::string_view clipName);

// Offline rendering from a fresh voice: `seconds` of output at `pitch`, from clip time `start`.
std::vector<float> RenderClip(std::string_view clipName, double seconds, float pitch = 1.0f,
                              SoundControls controls = {}, double start = 0);

}  // namespace tolvan
