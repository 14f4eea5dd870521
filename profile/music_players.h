#pragma once
// The background music: one long-lived player that keeps a random track going on its
// audio source, through every scene change. Tracks are finite; when one ends the next
// starts in the same frame. A paused source (the game's audio pause) still counts as
// playing, so pausing holds the track instead of starting another.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/runtime/audio.h"
#include "platform/runtime/singleton.h"

namespace tolvan {

class MusicPlayers : public Component {
 public:
  static inline InstanceSlot<MusicPlayers> Instance;

  std::vector<AudioClip> Music;
  Ref<AudioSource> source;  // the source on this object (the music switch mutes that one)
  uint32_t seed = 0;        // 0: a different order every run

  void Awake() override;
  void OnDestroy() override;
  // After every update, so a track the clock ended this frame is followed at once.
  void LateUpdate() override;
  // Starts one track chosen uniformly at random (the same may come twice), played once.
  void RandomizeMusic();
  int tracksStarted() const { return tracksStarted_; }

 private:
  std::mt19937 rng_;
  int tracksStarted_ = 0;
};

}  // namespace tolvan
