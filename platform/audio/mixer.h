#pragma once
// The mixer: plays every active, enabled audio source of the world's loaded scenes
// through the synthesiser and keeps the sources' state as the game reads it.
//
// Per source: mute silences it (it keeps playing), volume scales it (0..1), pitch is
// the playback rate, a finite clip ends (isPlaying turns false) unless it loops, and
// one-shots play beside the main clip. While the world's audio is paused, every
// source that does not ignore the pause is silent and holds its place.
//
// Mix runs on the main thread only: it reads and writes the sources directly.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/runtime/audio.h"

namespace tolvan {

class World;

class Mixer {
 public:
  Mixer();
  ~Mixer();
  // Overwrites `out` with `frames` mono samples at kSampleRate, in -1..1, and
  // advances every playing source by that much audio time.
  void Mix(World& world, float* out, int frames);
  float masterVolume = 0.8f;
  // Voices alive after the last Mix (main clips and one-shots), for tests and stats.
  size_t voiceCount() const;

 private:
  struct Play {
    std::unique_ptr<Voice> voice;
    double time = 0;    // seconds into the clip
    double length = 0;  // 0: endless
  };
  struct Slot {
    std::weak_ptr<detail::ComponentLife> life;
    std::string clipName;
    Play main;
    bool mainOn = false;
    float lastPlayhead = 0;  // what this mixer last wrote, to notice a restart or a seek
    float gain = -1;         // last block's gain; -1 before the first block
    std::vector<Play> oneShots;
    bool seen = false;
  };
  void MixSource(AudioSource& s, Slot& slot, bool paused, float* out, int frames);
  // Renders one play into `out` (adding, with a gain ramp); false once a finite play ended.
  bool Render(Play& p, bool loop, double step, const SoundControls& c, float g0, float g1, float* out, int frames);

  std::unordered_map<const detail::ComponentLife*, Slot> slots_;
  std::vector<float> scratch_;
};

}  // namespace tolvan
