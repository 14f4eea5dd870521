/*
 * Mixes small worlds into float buffers and checks both the sound level and the state left in the
 * sources. The mixer reads each source's clip, volume, pitch and flags, then writes back its
 * playhead, so the same call can be judged by ear-level and by time. A block of 4800 frames is 0.1
 * s, which is why a source started at 20 is expected at 20.1. Exact zeros are required where
 * nothing may sound.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/clips.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

double Rms(const std::vector<float>& v) {
  double s = 0;
  for (float x : v) s += double(x) * x;
  return v.empty() ? 0 : std::sqrt(s / double(v.size()));
}

class MixerTest : public ::testing::Test {
 protected:
  AudioSource& Source(const std::string& clip, float from = 20) {
    auto& s = w.CreateObject("Src" + std::to_string(count++)).AddComponent<AudioSource>();
    s.clip = SynthClip(clip);
    s.Play();
    s.playhead = from;  // well inside the track, where every instrument plays
    return s;
  }
  std::vector<float> Mix(int frames) {
    std::vector<float> out(frames);
    mixer.Mix(w, out.data(), frames);
    return out;
  }
  World w;
  Mixer mixer;
  int count = 0;
};

TEST_F(MixerTest, VolumeAndMuteScaleTheSourceAndMutedSourcesKeepPlaying) {
  // The level of the same clip over the same 0.1 s with default settings; each case below is
  // compared with it as a ratio, within one percent.
  const auto ref = [&] {
    World solo;
    auto& s = solo.CreateObject("S").AddComponent<AudioSource>();
    s.clip = SynthClip("music:0");
    s.Play();
    s.playhead = 20;
    Mixer m;
    std::vector<float> out(4800);
    m.Mix(solo, out.data(), 4800);
    return Rms(out);
  }();
  ASSERT_GT(ref, 0.02);
  // Volume is held to the range 0 to 1: 3 sounds like 1 and -1 like 0. NaN counts as silence and
  // must not reach the output.
  struct Case {
    bool mute;
    float volume;
    double scale;
  } cases[] = {{false, 1, 1}, {false, 0.5f, 0.5}, {true, 1, 0}, {false, 3, 1}, {false, -1, 0}, {false, NAN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mute " << c.mute << " volume " << c.volume);
    World one;
    auto& s = one.CreateObject("S").AddComponent<AudioSource>();
    s.clip = SynthClip("music:0");
    s.Play();
    s.playhead = 20;
    s.mute = c.mute;
    s.volume = c.volume;
    Mixer m;
    std::vector<float> out(4800);
    m.Mix(one, out.data(), 4800);
    // The soft limiter only acts near full scale, far above these levels.
    EXPECT_NEAR(Rms(out), ref * c.scale, ref * 0.01);
    EXPECT_NEAR(s.playhead, 20.1f, 1e-4) << "muted or quiet, it plays on";
    EXPECT_TRUE(s.isPlaying());
  }
}

TEST_F(MixerTest, GlobalPauseSilencesAllButSourcesThatIgnoreItAndHoldsTheirPlace) {
  auto& music = Source("music:0");
  auto& ui = Source("music:1");
  ui.ignoreListenerPause = true;
  w.audio().pause = true;

  music.mute = false;
  // Muting the only source that still runs makes any sound a leak from the paused one.
  ui.mute = true;  // first: only the paused one could sound
  EXPECT_EQ(Rms(Mix(4800)), 0.0);
  EXPECT_FLOAT_EQ(music.playhead, 20.0f) << "paused, not advanced";
  EXPECT_NEAR(ui.playhead, 20.1f, 1e-4) << "ignores the pause";

  ui.mute = false;
  EXPECT_GT(Rms(Mix(4800)), 0.02) << "the source that ignores the pause is heard";
  EXPECT_TRUE(music.isPlaying());

  w.audio().pause = false;
  ui.mute = true;
  auto resumed = Mix(4800);
  EXPECT_GT(Rms(resumed), 0.02);
  EXPECT_NEAR(music.playhead, 20.1f, 1e-4) << "resumes where it stopped";
}

TEST_F(MixerTest, PitchIsThePlaybackRate) {
  // Pitch 2 plays the same samples twice as fast: output i at pitch 2 is output 2i at pitch 1.
  const int n = 9600;
  // Both runs cover 16 to 16.4 s of the clip: 9600 frames at pitch 2, or 19200 at pitch 1.
  // Separate worlds and mixers keep them from affecting each other.
  std::vector<float> fast, normal;
  {
    World a;
    auto& s = a.CreateObject("S").AddComponent<AudioSource>();
    s.clip = SynthClip("music:2");
    s.Play();
    s.playhead = 16;
    s.pitch = 2;
    Mixer m;
    fast.resize(n);
    m.Mix(a, fast.data(), n);
    EXPECT_NEAR(s.playhead, 16 + 2.0 * n / kSampleRate, 1e-4);
  }
  {
    World b;
    auto& s = b.CreateObject("S").AddComponent<AudioSource>();
    s.clip = SynthClip("music:2");
    s.Play();
    s.playhead = 16;
    Mixer m;
    normal.resize(2 * n);
    m.Mix(b, normal.data(), 2 * n);
    EXPECT_NEAR(s.playhead, 16 + 2.0 * n / kSampleRate, 1e-4);
  }
  ASSERT_GT(Rms(fast), 0.02);
  for (int i = 0; i < n; ++i) ASSERT_NEAR(fast[i], normal[2 * i], 1e-5) << "at " << i;

  // Half speed advances half as far; zero holds the sound still, silently.
  auto& half = Source("music:2", 16);
  half.pitch = 0.5f;
  auto& still = Source("music:3", 16);
  still.pitch = 0;
  Mix(4800);
  // 0.1 s of output at half speed uses 0.05 s of the clip.
  EXPECT_NEAR(half.playhead, 16.05f, 1e-4);
  EXPECT_FLOAT_EQ(still.playhead, 16.0f);
}

TEST_F(MixerTest, FiniteClipEndsLoopingClipWrapsAndTheClockDoesNotAdvanceItTwice) {
  auto& track = Source("music:1");
  // Only 0.05 s remain, so the 0.1 s block below runs past the end.
  track.playhead = track.clip.length - 0.05f;
  auto& looped = Source("impact", 0);
  looped.loop = true;

  auto out = Mix(4800);  // 0.1 s
  EXPECT_FALSE(track.isPlaying()) << "a track that ran out stops, so the player picks the next";
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_NEAR(looped.playhead, 0.1f, 1e-3);
  EXPECT_TRUE(track.mixerDriven);

  Mix(48000);  // 1 s more: the 0.7 s impact wrapped
  EXPECT_TRUE(looped.isPlaying());
  // In all 1.1 s have been mixed, so with a 0.7 s clip the playhead stands near 0.4.
  EXPECT_NEAR(looped.playhead, std::fmod(1.1f, looped.clip.length), 1e-3);

  // With the mixer in charge, frames of the game leave the playhead alone.
  const float at = looped.playhead;
  w.Frame(1.0f / 60);
  w.Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(looped.playhead, at);
  looped.Play();  // while playing: back to the top
  Mix(4800);
  EXPECT_NEAR(looped.playhead, 0.1f, 1e-3);

  // A stopped track is heard no more; Play starts it again from the top.
  looped.Stop();
  EXPECT_EQ(Rms(Mix(4800)), 0.0);
  track.Play();
  Mix(4800);
  EXPECT_TRUE(track.isPlaying());
  EXPECT_NEAR(track.playhead, 0.1f, 1e-4);
}

TEST_F(MixerTest, OneShotsPlayBesideTheClipAndEnd) {
  // This source has no clip and is never started, so whatever is heard comes from its one-shots.
  auto& s = w.CreateObject("Car").AddComponent<AudioSource>();
  s.PlayOneShot(SynthClip("impact"));
  s.PlayOneShot(SynthClip("engine"));  // endless, so it cannot play once: dropped
  EXPECT_GT(Rms(Mix(4800)), 0.02);
  EXPECT_TRUE(s.oneShots.empty()) << "taken by the mixer";
  // The mixer moves a one-shot from the source's list into a voice of its own; only the impact got
  // one.
  EXPECT_EQ(mixer.voiceCount(), 1u);
  EXPECT_FALSE(s.isPlaying()) << "one-shots do not make the source itself play";
  // One more second outlasts the rest of the impact, so its voice must be dropped.
  Mix(48000);
  EXPECT_EQ(mixer.voiceCount(), 0u);
  EXPECT_EQ(Rms(Mix(4800)), 0.0);
}

TEST_F(MixerTest, InactiveDisabledAndDestroyedSourcesAreNotPlayed) {
  auto& hidden = Source("music:0");
  hidden.object().SetActive(false);
  auto& off = Source("music:1");
  off.SetEnabled(false);
  auto& gone = Source("music:2");
  // Destroy leaves the object in place until the next frame, so the mixer has to skip it in
  // between. After that frame, gone refers to freed memory and must not be used.
  w.Destroy(gone.object());
  EXPECT_EQ(Rms(Mix(4800)), 0.0);
  EXPECT_FLOAT_EQ(hidden.playhead, 20.0f);
  EXPECT_FLOAT_EQ(off.playhead, 20.0f);
  w.Frame(1.0f / 60);  // the destroyed one is freed
  hidden.object().SetActive(true);
  // Only hidden can sound here, as off is still disabled.
  EXPECT_GT(Rms(Mix(4800)), 0.02);
  EXPECT_NEAR(hidden.playhead, 20.1f, 1e-4) << "back where it was";
}

}  // namespace
}  // namespace tolvan
