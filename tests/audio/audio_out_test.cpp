/*
 * Checks who moves a music source's playhead. Each test picks an SDL audio driver by hint, then
 * opens the output: with a device, Update mixes the source ahead and marks it mixerDriven; without
 * one, the mark stays off and World::Frame advances it.
 */
#include "platform/audio/audio_out.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/audio/clips.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

AudioSource& Music(World& w) {
  auto& s = w.CreateObject("Music").AddComponent<AudioSource>();
  s.clip = MusicClip(0);
  s.Play();
  return s;
}

TEST(AudioOut, QueuesAShortLeadAheadOfTheDevice) {
  // SDL's silent driver consumes audio in real time, like a sound card.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  World w;
  auto& s = Music(w);
  AudioOut out;
  std::string error;
  ASSERT_TRUE(out.Open(error)) << error;
  // A single update from playhead 0 queues the whole lead, so the playhead ends at targetLatency.
  out.Update(w);
  EXPECT_TRUE(s.mixerDriven);
  EXPECT_NEAR(s.playhead, out.targetLatency, 0.005) << "the first update fills the lead, no more";
  out.Close();
  EXPECT_FALSE(out.isOpen());
}

TEST(AudioOut, WithoutADeviceItSaysWhyAndTheClockKeepsTime) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
  World w;
  auto& s = Music(w);
  AudioOut out;
  std::string error;
  EXPECT_FALSE(out.Open(error));
  EXPECT_FALSE(error.empty());
  out.Update(w);
  EXPECT_FALSE(s.mixerDriven);
  w.Frame(0.5f);
  EXPECT_NEAR(s.playhead, 0.5f, 1e-4) << "the headless clock still plays it";
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
}

}  // namespace
}  // namespace tolvan
