/*
 * LateUpdate watches the source and calls RandomizeMusic whenever it is not playing; Awake finds
 * the source and seeds the generator, but only once the instance claim succeeds.
 */
#include "profile/music_players.h"

namespace tolvan {

void MusicPlayers::Awake() {
  if (!ClaimLongLivedInstance(Instance, this)) return;
  if (!source) source = GetComponent<AudioSource>();
  rng_.seed(seed != 0 ? seed : std::random_device{}());
}

void MusicPlayers::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void MusicPlayers::LateUpdate() {
  AudioSource* s = source.get();
  // No tracks, no source: nothing to play, and nothing indexed.
  if (!s || Music.empty() || s->isPlaying()) return;
  RandomizeMusic();
}

void MusicPlayers::RandomizeMusic() {
  AudioSource* s = source.get();
  if (!s || Music.empty()) return;
  // Both bounds are inclusive, and size() - 1 would wrap on an empty list, hence the check above.
  std::uniform_int_distribution<size_t> pick(0, Music.size() - 1);
  s->clip = Music[pick(rng_)];
  // A looping clip would not end, and LateUpdate would not get to choose another.
  s->loop = false;
  s->Play();
  ++tracksStarted_;
}

}  // namespace tolvan
