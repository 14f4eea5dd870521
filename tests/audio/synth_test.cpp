/*
 * Renders synthesised clips to sample buffers and judges them by measures that stand in for
 * hearing: RMS for loudness, sample-to-sample change for brightness, sign changes for pitch.
 * Limits are mostly loose ratios or floors, so a sound can be retuned without breaking a test,
 * while silence is checked as exactly zero.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/clips.h"

namespace tolvan {
namespace {

double Rms(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
  // The default end is SIZE_MAX, cut here to the buffer's size; an empty range gives 0 instead of
  // dividing by zero.
  to = std::min(to, v.size());
  double s = 0;
  for (size_t i = from; i < to; ++i) s += double(v[i]) * v[i];
  return to > from ? std::sqrt(s / double(to - from)) : 0;
}

// RMS of the first difference: grows with high-frequency content.
double Brightness(const std::vector<float>& v) {
  double s = 0;
  for (size_t i = 1; i < v.size(); ++i) s += double(v[i] - v[i - 1]) * (v[i] - v[i - 1]);
  return std::sqrt(s / double(v.size()));
}

// Counts sign changes, with zero taken as positive. A pure tone changes sign twice per cycle, so
// 100 Hz over half a second gives about 100.
int ZeroCrossings(const std::vector<float>& v) {
  int n = 0;
  for (size_t i = 1; i < v.size(); ++i) n += (v[i - 1] < 0) != (v[i] < 0);
  return n;
}

TEST(Synth, MusicTracksAreFinitePleasantlyLongAndFilledToTheirEnd) {
  ASSERT_GE(kMusicTrackCount, 3);
  for (int n = 0; n < kMusicTrackCount; ++n) {
    SCOPED_TRACE("track " + std::to_string(n));
    const AudioClip clip = MusicClip(n);
    EXPECT_EQ(clip.name, "music:" + std::to_string(n));
    EXPECT_GE(clip.length, 30.0f);
    EXPECT_LE(clip.length, 90.0f);

    // Rendered one second past the clip's length, so that there is a tail to check for silence.
    auto v = RenderClip(clip.name, clip.length + 1.0);
    // The length is rounded up and one sample added, so a last sample on the boundary is not taken
    // for sound after the end.
    const size_t end = static_cast<size_t>(std::ceil(clip.length * kSampleRate)) + 1;
    for (float s : v) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.0f);
    // Sound all the way through (every 5 s stretch before the fade-out is audible)...
    for (size_t at = 0; at + 5 * kSampleRate < end - 3 * kSampleRate; at += 5 * kSampleRate)
      EXPECT_GT(Rms(v, at, at + 5 * kSampleRate), 0.03) << "silent near " << at / kSampleRate << " s";
    // ...and nothing after the end, so the player knows to pick the next one.
    EXPECT_EQ(Rms(v, end), 0.0);
  }
}

TEST(Synth, TracksDifferFromEachOther) {
  // Both use the same arguments apart from the name, so samples with the same index can be
  // subtracted.
  auto a = RenderClip("music:0", 2.0, 1, {}, 20), b = RenderClip("music:1", 2.0, 1, {}, 20);
  double diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff += std::fabs(a[i] - b[i]);
  EXPECT_GT(diff / a.size(), 0.02);
}

TEST(Synth, ClipNamesAndLengths) {
  struct Case {
    const char* name;
    int track;
    bool finite;
  } cases[] = {
      {"music:0", 0, true},    {"music:3", 3, true},    {"music:", -1, false}, {"music:99", -1, false},
      {"music:1x", -1, false}, {"music:-1", -1, false}, {"engine", -1, false}, {"skid", -1, false},
      {"impact", -1, true},    {"nitro", -1, true},     {"click", -1, true},   {"nonsense", -1, false},
      {"bank", -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MusicTrackIndex(c.name), c.track);
    // A length above zero means the clip ends by itself. Endless sounds such as engine and unknown
    // names both fail this, so length alone cannot tell them apart.
    EXPECT_EQ(SynthClipLength(c.name) > 0, c.finite);
  }
}

TEST(Synth, EngineNoteFollowsRpmAndOpensUpWithThrottle) {
  // Off the throttle the note is nearly pure, so zero crossings track its pitch.
  auto low = RenderClip("engine", 0.5, 1, {0.2f, 0}), high = RenderClip("engine", 0.5, 1, {0.8f, 0});
  EXPECT_GT(ZeroCrossings(high), 1.8 * ZeroCrossings(low)) << "higher RPM must sound higher";

  // RPM is held at 0.5 so that throttle is the only difference.
  auto closed = RenderClip("engine", 0.5, 1, {0.5f, 0}), open = RenderClip("engine", 0.5, 1, {0.5f, 1});
  EXPECT_GT(Brightness(open), 1.5 * Brightness(closed)) << "throttle must change the note";
  EXPECT_GT(Rms(closed), 0.05);
}

TEST(Synth, SkidFollowsSlip) {
  const double none = Rms(RenderClip("skid", 0.5, 1, {0, 0}));
  const double some = Rms(RenderClip("skid", 0.5, 1, {0.3f, 0}));
  const double full = Rms(RenderClip("skid", 0.5, 1, {1, 0}));
  EXPECT_EQ(none, 0.0) << "no slip, no squeal";
  EXPECT_GT(some, 0.02);
  EXPECT_GT(full, some * 1.3);
}

TEST(Synth, ShortSoundsAreAudibleThenSilentAndUnknownNamesSilent) {
  for (const char* name : {"impact", "nitro", "click", "bank"}) {
    SCOPED_TRACE(name);
    const double len = SynthClipLength(name);
    // The extra 0.2 s gives the silence check samples to look at.
    auto v = RenderClip(name, len + 0.2);
    const size_t end = static_cast<size_t>(std::ceil(len * kSampleRate)) + 1;
    EXPECT_GT(Rms(v, 0, end), 0.02);
    EXPECT_EQ(Rms(v, end), 0.0);
  }
  EXPECT_EQ(Rms(RenderClip("no such sound", 0.2)), 0.0);
}

}  // namespace
}  // namespace tolvan
