#pragma once
// Sound out through SDL for the windowed game. The game runs on the main thread
// only, so the mix is made there too: once per display frame Update renders just
// enough to keep a short queue ahead of the device and hands it to SDL_QueueAudio.
// SDL's audio thread only ever drains that queue; it never sees the World.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace tolvan {

class World;

class AudioOut {
 public:
  AudioOut() = default;
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;
  ~AudioOut();

  // Opens the default output device. On failure fills `error` and stays closed:
  // Update then does nothing and the sources keep their headless clock.
  bool Open(std::string& error);
  void Close();
  bool isOpen() const { return device_ != 0; }

  // Once per display frame, on the main thread.
  void Update(World& world);

  Mixer& mixer() { return mixer_; }
  // Audio kept queued ahead of the device: enough to ride out a slow frame,
  // little enough that a sound starts without a noticeable lag.
  double targetLatency = 0.07;

 private:
  uint32_t device_ = 0;
  bool startedSubsystem_ = false;
  Mixer mixer_;
  std::vector<float> buffer_;
};

}  // namespace tolvan
