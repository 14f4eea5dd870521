// Two live worlds in one process (a test beside the game, a preview): a switch pressed
// in one reaches that world's objects and profile only, whichever world ran last.
#include <gtest/gtest.h>

#include "platform/runtime/render_components.h"
#include "platform/store/encrypted_prefs.h"
#include "profile/audio_switches.h"
#include "profile/music_players.h"
#include "profile/player_inventory.h"
#include "profile/post_processing_switch.h"
#include "profile/post_processor_shared.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A world with a profile, a music player and the effects object, all settings stored on.
struct Game {
  explicit Game(uint8_t keyByte) {
    auto plain = std::make_shared<MemoryPrefs>();
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(keyByte);
    w.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes)));
    w.log().SetSink([](const std::string&) {});
    w.scenes().Register("A", [](World& w, Scene&) { w.CreateObject("Thing"); });
    w.scenes().LoadScene("A");
    w.Frame(kDt);
    profile = &w.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    Object& m = w.CreateObject("MusicPlayers");
    music = &m.AddComponent<AudioSource>();
    m.AddComponent<MusicPlayers>();
    Object& fx = w.CreateObject("PostProcessing");
    fx.AddComponent<PostProcessorShared>();
    fx.AddComponent<PostProcessEffects>();
    effects = &fx;
    w.Frame(kDt);
    profile->SetMusicPrefs(1);
    profile->SetSoundPrefs(1);
    profile->SetHDMode(1);
    ApplyStoredAudioSwitches(w);
    ApplyStoredPostProcessing(w);
  }
  World w;
  PlayerInventory* profile = nullptr;
  AudioSource* music = nullptr;
  Object* effects = nullptr;
};

TEST(TwoWorlds, SwitchesPressedInOneWorldLeaveTheOtherAsItWas) {
  Game a(1);
  Game b(2);
  a.w.Frame(kDt);  // A ran last: it is the current world while B's switches are pressed
  ASSERT_EQ(World::current(), &a.w);

  SetPostProcessing(b.w, false);
  EXPECT_FALSE(b.effects->activeSelf());
  EXPECT_EQ(b.profile->GetHDMode(), 0);
  EXPECT_FALSE(PostProcessingIsOn(b.w));
  EXPECT_TRUE(a.effects->activeSelf());
  EXPECT_EQ(a.profile->GetHDMode(), 1);
  EXPECT_TRUE(PostProcessingIsOn(a.w));

  EXPECT_FALSE(MusicButtonToggle(b.w));
  EXPECT_FALSE(SoundsButtonToggle(b.w));
  EXPECT_TRUE(b.music->mute);
  EXPECT_TRUE(b.w.audio().pause);
  EXPECT_EQ(b.profile->GetMusicPrefs(), 0);
  EXPECT_EQ(b.profile->GetSoundsPrefs(), 0);
  EXPECT_FALSE(MusicIsOn(b.w));
  EXPECT_FALSE(a.music->mute);
  EXPECT_FALSE(a.w.audio().pause);
  EXPECT_EQ(a.profile->GetMusicPrefs(), 1);
  EXPECT_EQ(a.profile->GetSoundsPrefs(), 1);
  EXPECT_TRUE(MusicIsOn(a.w));

  // Applying B's stored (now off) settings, still from outside B's frame, stays in B.
  ApplyStoredPostProcessing(b.w);
  ApplyStoredAudioSwitches(b.w);
  EXPECT_TRUE(a.effects->activeSelf());
  EXPECT_FALSE(a.music->mute);
}

}  // namespace
}  // namespace tolvan
