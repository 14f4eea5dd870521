#pragma once
// Audio sources and listeners as the game sees them. The mixer backend plays them;
// without one (headless) their state still changes exactly the same way.
#include <string>
#include <vector>

#include "platform/runtime/component.h"

namespace tolvan {

// Names a synthesised sound ("engine", "skid", "impact", "nitro", "click", "music:0", ...).
struct AudioClip {
  std::string name;
  float length = 0;  // seconds; 0 for a looping, endless sound
};

class AudioSource : public Component {
 public:
  AudioClip clip;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
  bool ignoreListenerPause = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  // Continuous controls the synthesised sounds follow (engine RPM 0..1, slip 0..1, ...).
  float param = 0.0f;
  float param2 = 0.0f;  // a second control where a sound needs one (engine throttle 0..1)

  void Play();
  void PlayOneShot(const AudioClip& c);
  void Stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the clip; advanced by the mixer (or by the clock when there is none).
  float playhead = 0;
  void OnEnable() override;
  void Update() override;    // advances finite clips without a mixer so `isPlaying` ends
  bool mixerDriven = false;  // set by the mixer backend when it advances the playhead
  // One-shots waiting for the mixer to pick up.
  std::vector<AudioClip> oneShots;

 private:
  bool playing_ = false;
  bool awoke_ = false;
};

class AudioListener : public Component {};

}  // namespace tolvan
