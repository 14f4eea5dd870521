#include "platform/runtime/audio.h"

#include "platform/runtime/world.h"

namespace tolvan {

void AudioSource::Play() {
  playing_ = true;
  playhead = 0;
}

void AudioSource::PlayOneShot(const AudioClip& c) { oneShots.push_back(c); }

void AudioSource::Stop() {
  playing_ = false;
  playhead = 0;
}

void AudioSource::OnEnable() {
  if (!awoke_) {
    awoke_ = true;
    if (playOnAwake) Play();
  }
}

void AudioSource::Update() {
  if (mixerDriven) return;
  // With no mixer to play them, one-shots are done the frame they are asked for.
  oneShots.clear();
  if (!playing_) return;
  // Without a mixer the clock plays the clip, so `isPlaying` ends when a real one would.
  // A paused source holds its place.
  if (world().audio().pause && !ignoreListenerPause) return;
  playhead += world().time().unscaledDeltaTime * pitch;
  if (clip.length > 0 && playhead >= clip.length) {
    if (loop)
      playhead = 0;
    else
      playing_ = false;
  }
}

}  // namespace tolvan
