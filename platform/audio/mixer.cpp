#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/clips.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

// Volume and mute changes glide over this many samples instead of clicking.
constexpr int kGainRamp = 256;
// A crash can fire many impacts at once; beyond this the oldest are dropped.
constexpr size_t kMaxOneShotsPerSource = 12;

float SoftClip(float x) {
  if (!std::isfinite(x)) return 0;
  const float a = std::fabs(x);
  if (a <= 0.9f) return x;
  return std::copysign(0.9f + 0.1f * std::tanh((a - 0.9f) / 0.1f), x);
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

Mixer::Mixer() = default;
Mixer::~Mixer() = default;

size_t Mixer::voiceCount() const {
  size_t n = 0;
  for (const auto& [key, slot] : slots_) n += (slot.mainOn ? 1 : 0) + slot.oneShots.size();
  return n;
}

void Mixer::Mix(World& world, float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + frames, 0.0f);
  if (scratch_.size() < static_cast<size_t>(frames)) scratch_.resize(frames);
  for (auto& [key, slot] : slots_) slot.seen = false;

  const bool globalPause = world.audio().pause;
  for (AudioSource* s : world.FindObjectsOfType<AudioSource>()) {
    if (!s->isActiveAndEnabled()) continue;
    s->mixerDriven = true;
    Slot& slot = slots_[s->life().get()];
    if (slot.life.lock() != s->life()) {
      // A new source (or a new one at a freed one's address).
      slot = Slot{};
      slot.life = s->life();
    }
    slot.seen = true;
    MixSource(*s, slot, globalPause && !s->ignoreListenerPause, out, frames);
  }
  // Sources gone, disabled or inactive lose their voices; a source that comes back
  // resumes from its playhead.
  std::erase_if(slots_, [](const auto& kv) { return !kv.second.seen; });

  for (int i = 0; i < frames; ++i) out[i] = SoftClip(out[i]);
}

void Mixer::MixSource(AudioSource& s, Slot& slot, bool paused, float* out, int frames) {
  for (const AudioClip& clip : s.oneShots) {
    // A one-shot of an endless sound would never end: it needs a length of its own.
    const double length = clip.length > 0 ? clip.length : SynthClipLength(clip.name);
    if (length <= 0) continue;
    if (slot.oneShots.size() >= kMaxOneShotsPerSource) slot.oneShots.erase(slot.oneShots.begin());
    slot.oneShots.push_back({MakeVoice(clip.name), 0, length});
  }
  s.oneShots.clear();

  if (!s.isPlaying()) {
    slot.mainOn = false;
  } else if (!slot.mainOn || slot.clipName != s.clip.name || s.playhead != slot.lastPlayhead) {
    // Started, restarted by Play, given another clip, or moved by the game: follow it.
    if (!slot.main.voice || slot.clipName != s.clip.name) slot.main.voice = MakeVoice(s.clip.name);
    slot.clipName = s.clip.name;
    slot.main.time = std::max(0.0f, Finite(s.playhead, 0));
    slot.mainOn = true;
  }
  slot.main.length = s.clip.length;

  // Paused: silent, and nothing moves, so playback resumes where it stopped.
  if (paused) return;

  const float pitch = std::max(0.0f, Finite(s.pitch, 0));
  const double step = static_cast<double>(pitch) / kSampleRate;
  const float target = s.mute ? 0.0f : std::clamp(Finite(s.volume, 0), 0.0f, 1.0f) * masterVolume;
  const float g0 = slot.gain < 0 ? target : slot.gain;
  slot.gain = target;
  const SoundControls controls{s.param, s.param2};

  if (slot.mainOn) {
    if (Render(slot.main, s.loop, step, controls, g0, target, out, frames)) {
      s.playhead = static_cast<float>(slot.main.time);
      slot.lastPlayhead = s.playhead;
    } else {
      s.Stop();
      slot.mainOn = false;
    }
  }
  std::erase_if(slot.oneShots, [&](Play& p) { return !Render(p, false, step, controls, g0, target, out, frames); });
}

bool Mixer::Render(Play& p, bool loop, double step, const SoundControls& c, float g0, float g1, float* out,
                   int frames) {
  // Pitch 0 holds the sound still, which is silence.
  if (step <= 0) return true;
  int done = 0;
  while (done < frames) {
    int n = frames - done;
    bool ends = false;
    if (p.length > 0) {
      const double samplesLeft = std::ceil((p.length - p.time) / step);
      if (samplesLeft <= n) {
        n = static_cast<int>(std::max(0.0, samplesLeft));
        ends = true;
      }
    }
    if (n > 0) {
      // A silent voice still has to move on; only its samples can be skipped.
      if (g0 > 0 || g1 > 0) {
        p.voice->Render(scratch_.data(), n, p.time, step, c);
        for (int i = 0; i < n; ++i) {
          const float ramp = std::min(1.0f, static_cast<float>(done + i) / kGainRamp);
          out[done + i] += (g0 + (g1 - g0) * ramp) * scratch_[i];
        }
      }
      p.time += n * step;
      done += n;
    }
    if (ends) {
      if (!loop) return false;
      p.time = std::fmod(std::max(0.0, p.time), p.length);
      if (p.time >= p.length) p.time = 0;
    }
  }
  return true;
}

}  // namespace tolvan
