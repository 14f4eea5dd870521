#pragma once
// The catalogue of synthesised sounds: their names and natural lengths. Header-only,
// so game code can author clips (and the music player can learn a track's length)
// without linking the audio backend.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/audio.h"

namespace tolvan {

// How a music track is composed; the composer derives everything else from the seed.
struct MusicTrackPlan {
  float bpm;
  int bars;      // of four beats; the last one fades out
  int rootNote;  // MIDI note of the key's tonic
  bool minor;
  int progression;  // index into the composer's chord progressions
  uint32_t seed;
};

inline constexpr MusicTrackPlan kMusicTracks[] = {
    {112, 32, 45, true, 0, 0x5eed0001u},   // A minor, ~69 s
    {96, 24, 48, false, 1, 0x5eed0002u},   // C major, 60 s
    {124, 32, 50, true, 2, 0x5eed0003u},   // D minor, ~62 s
    {104, 24, 43, false, 3, 0x5eed0004u},  // G major, ~55 s
};
inline constexpr int kMusicTrackCount = static_cast<int>(sizeof(kMusicTracks) / sizeof(kMusicTracks[0]));

constexpr float MusicTrackLength(const MusicTrackPlan& t) { return t.bars * 4 * 60.0f / t.bpm; }

// "music:<n>" with n a known track gives n; anything else -1.
inline int MusicTrackIndex(std::string_view name) {
  constexpr std::string_view kPrefix = "music:";
  if (name.substr(0, kPrefix.size()) != kPrefix) return -1;
  std::string_view digits = name.substr(kPrefix.size());
  int n = -1;
  auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (err != std::errc() || end != digits.data() + digits.size() || n < 0 || n >= kMusicTrackCount) return -1;
  return n;
}

// Seconds a sound lasts when played once; 0 for the endless ones ("engine", "skid")
// and for names the synthesiser does not know.
inline float SynthClipLength(std::string_view name) {
  if (name == "impact") return 0.7f;
  if (name == "nitro") return 1.4f;
  if (name == "click") return 0.06f;
  if (name == "bank") return 0.5f;
  if (int n = MusicTrackIndex(name); n >= 0) return MusicTrackLength(kMusicTracks[n]);
  return 0.0f;
}

// A clip of a synthesised sound with its natural length filled in.
inline AudioClip SynthClip(std::string_view name) { return AudioClip{std::string(name), SynthClipLength(name)}; }
inline AudioClip MusicClip(int n) { return SynthClip("music:" + std::to_string(n)); }

}  // namespace tolvan
