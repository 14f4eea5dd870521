// The music, sound, quality and post-processing switches with their stored 0/1 rules,
// the music player that never leaves a gap, and muting the other sources.
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/clips.h"
#include "platform/audio/mixer.h"
#include "platform/runtime/render_components.h"
#include "platform/store/encrypted_prefs.h"
#include "profile/audio_switches.h"
#include "profile/car_audio_sources_manager.h"
#include "profile/music_players.h"
#include "profile/player_inventory.h"
#include "profile/post_processing_switch.h"
#include "profile/post_processor_shared.h"
#include "profile/profile_keys.h"
#include "profile/quality_setting.h"
#include "profile/toggle_setter.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class SettingsTest : public ::testing::Test {
 protected:
  // Both preference stores sit on the same memory. The empty sink keeps the log off the console,
  // while the tests still search its history. Scenes A and B each make one plain object, so a
  // scene change brings in no second music player. The last frame runs with the components in
  // place, so a test body starts in a world that is already ticking.
  void SetUp() override {
    auto plain = std::make_shared<MemoryPrefs>();
    plain_ = plain;
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(5);
    w.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes)));
    w.log().SetSink([](const std::string&) {});
    w.scenes().Register("A", [](World& w, Scene&) { w.CreateObject("ThingA"); });
    w.scenes().Register("B", [](World& w, Scene&) { w.CreateObject("ThingB"); });
    w.scenes().LoadScene("A");
    w.Frame(kDt);
    profile = &w.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    Object& m = w.CreateObject("MusicPlayers");
    musicSource = &m.AddComponent<AudioSource>();
    music = &m.AddComponent<MusicPlayers>();
    // Fixed so that the choice of tracks does not differ from run to run.
    music->seed = 42;
    for (int i = 0; i < kMusicTrackCount; ++i) music->Music.push_back(MusicClip(i));
    Object& fx = w.CreateObject("PostProcessing");
    fx.AddComponent<PostProcessorShared>();
    fx.AddComponent<PostProcessEffects>();
    w.Frame(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kDt);
  }

  World w;
  std::shared_ptr<MemoryPrefs> plain_;
  // Borrowed pointers: the world owns the objects, so these hold only while the objects live.
  PlayerInventory* profile = nullptr;
  MusicPlayers* music = nullptr;
  AudioSource* musicSource = nullptr;
};

// ---- switches

TEST_F(SettingsTest, MusicAndSoundSwitchesFlipTheStoredValueAndApplyIt) {
  struct Case {
    int stored;
    int storedAfter;
    bool onAfter;
  };
  // A value other than 0 or 1 reads as off, and a press turns it on.
  const Case cases[] = {{1, 0, false}, {0, 1, true}, {7, 1, true}, {-1, 1, true}};
  // Each row stores its own starting value, so no row depends on the result of the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    profile->SetMusicPrefs(c.stored);
    EXPECT_EQ(MusicButtonToggle(w), c.onAfter);
    EXPECT_EQ(profile->GetMusicPrefs(), c.storedAfter);
    EXPECT_EQ(musicSource->mute, !c.onAfter);

    profile->SetSoundPrefs(c.stored);
    EXPECT_EQ(SoundsButtonToggle(w), c.onAfter);
    EXPECT_EQ(profile->GetSoundsPrefs(), c.storedAfter);
    // Music is silenced by the mute flag of its own source, sound by pausing the world's audio as
    // a whole. Both flags are the inverse of the switch.
    EXPECT_EQ(w.audio().pause, !c.onAfter);
  }
  EXPECT_TRUE(w.log().Contains("ToggleSounds: 0"));
}

TEST_F(SettingsTest, TheMenuStartAppliesStoredSwitchesTreatingOtherValuesAsOff) {
  struct Case {
    int music, sound;
    bool muted, paused;
  };
  // Only an exact 1 means on: 3 and 2 are non-zero, yet music ends up muted and sound paused. The
  // 1/0 row shows that the two switches are read separately.
  const Case cases[] = {{1, 1, false, false}, {0, 0, true, true}, {1, 0, false, true}, {3, 2, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.music) + "/" + std::to_string(c.sound));
    profile->SetMusicPrefs(c.music);
    profile->SetSoundPrefs(c.sound);
    ApplyStoredAudioSwitches(w);
    EXPECT_EQ(musicSource->mute, c.muted);
    EXPECT_EQ(w.audio().pause, c.paused);
  }
}

TEST_F(SettingsTest, ANewProfileHasMusicAndSoundOnAndLeavingAPauseRestoresTheStoredSound) {
  ApplyStoredAudioSwitches(w);
  EXPECT_FALSE(musicSource->mute);
  EXPECT_FALSE(w.audio().pause);
  // The run's pause and the sound switch share one flag, so leaving a pause cannot simply clear
  // it. With 1 stored the flag goes back to false; with 0 stored it has to stay true, or resuming
  // would turn on sound the player had switched off.
  for (int stored : {1, 0}) {
    profile->SetSoundPrefs(stored);
    w.audio().pause = true;  // the run's pause
    RestoreStoredSound(w);
    EXPECT_EQ(w.audio().pause, stored != 1);
  }
}

TEST_F(SettingsTest, MusicSwitchedOffStaysMutedThroughASceneChange) {
  MusicButtonToggle(w);
  ASSERT_TRUE(musicSource->mute);
  w.scenes().LoadScene("B");
  Frames(3);
  // The fixture's pointers are good only if this same player survived the scene change, so that is
  // asserted before its source is read.
  ASSERT_EQ(MusicPlayers::Instance.get(), music);
  EXPECT_TRUE(musicSource->mute);
}

TEST_F(SettingsTest, QualityFirstRunDefaultThenTheStoredLevelIsApplied) {
  StoreFirstRunQuality(w);
  EXPECT_EQ(ReadPlain(w.prefs(), keys::kQuality), 1);
  EXPECT_EQ(ReadPlain(w.prefs(), keys::kQualitySaved), 1);
  QualitySettingsManager(w, 2);
  EXPECT_EQ(w.device().qualityLevel(), 2);
  StoreFirstRunQuality(w);  // a later start keeps the choice
  EXPECT_EQ(ReadPlain(w.prefs(), keys::kQuality), 2);

  // The device is put at 1 while 2 is stored, so the next call has to change the level to pass.
  w.device().SetQualityLevel(1);  // a fresh start runs at the engine's default
  EXPECT_EQ(ApplyStoredQuality(w), 2);
  EXPECT_EQ(w.device().currentQuality().name, "High");
  QualitySettingsManager(w, 0);
  EXPECT_EQ(w.device().currentQuality().name, "Low");
  EXPECT_EQ(ReadPlain(w.prefs(), keys::kQuality), 0);
  // A damaged stored level applies the nearest one there is, and that is what is stored next.
  for (auto [stored, used] : {std::pair{9, 2}, std::pair{-3, 0}}) {
    // Applying clamps but does not write: 9 runs as 2 and -3 as 0, while the store keeps 9 or -3.
    // The warning names both numbers.
    WritePlain(w.prefs(), keys::kQuality, stored);
    EXPECT_EQ(ApplyStoredQuality(w), used);
    EXPECT_TRUE(w.log().Contains("QualitySetting: the stored level " + std::to_string(stored) +
                                 " is outside 0..2; level " + std::to_string(used) + " is used"));
    EXPECT_EQ(ReadPlain(w.prefs(), keys::kQuality), stored) << "left as it is until the player picks";
  }
  // The history still holds the earlier warnings, so its length is compared instead of searching
  // for a text.
  size_t lines = w.log().history().size();
  WritePlain(w.prefs(), keys::kQuality, 1);
  EXPECT_EQ(ApplyStoredQuality(w), 1);
  EXPECT_EQ(w.log().history().size(), lines) << "a level in range says nothing";
  WritePlain(w.prefs(), keys::kQuality, 9);
  EXPECT_EQ(ApplyStoredQuality(w), 2);
  // A pick, unlike applying, clamps before it stores: -4 goes in as 0 and replaces the damaged 9.
  QualitySettingsManager(w, -4);
  EXPECT_EQ(ReadPlain(w.prefs(), keys::kQuality), 0);
}

// One absent value: with nothing stored the engine goes to Medium, whatever level it
// was at, as a new profile's first menu start would store.
TEST_F(SettingsTest, AnAbsentQualityIsMedium) {
  ASSERT_FALSE(w.prefs().HasKey("QualitySetting"));
  EXPECT_EQ(ReadPlain(w.prefs(), keys::kQuality), 1);
  // Starting from 2 shows that the absent value is really applied, not just left at a level that
  // happened to match.
  w.device().SetQualityLevel(2);
  EXPECT_EQ(ApplyStoredQuality(w), 1);
  StoreFirstRunQuality(w);
  // The key is spelled out rather than taken from keys, so a change to the stored name, which
  // would orphan players' saved choices, fails here.
  EXPECT_EQ(w.prefs().FindInt("QualitySetting"), 1);
}

TEST_F(SettingsTest, PostProcessingFollowsTheStoredSettingAndANewProfileHasItOff) {
  Object& fx = PostProcessorShared::Instance->object();
  ApplyStoredPostProcessing(w);
  EXPECT_FALSE(fx.activeSelf());
  // The lookup skips inactive objects, so deactivating the object is enough to switch the effects
  // off.
  EXPECT_EQ(w.FindObjectOfType<PostProcessEffects>(), nullptr);  // nothing for the renderer to apply
  SetPostProcessing(w, true);
  EXPECT_EQ(profile->GetHDMode(), 1);
  EXPECT_NE(w.FindObjectOfType<PostProcessEffects>(), nullptr);
  SetPostProcessing(w, false);
  EXPECT_EQ(profile->GetHDMode(), 0);
  profile->SetHDMode(5);
  ApplyStoredPostProcessing(w);
  EXPECT_FALSE(fx.activeSelf());
}

// The garage's effects toggle as the garage wires it: its handler is the switch.
struct GarageToggle {
  Toggle* toggle;
  int handlerRuns = 0;
};

// The handler writes the setting through SetPostProcessing, so if the setter notified it, a stored
// 3 would be overwritten with 1. Zero handler runs and an unchanged stored value are therefore
// checked together, on three visits in a row.
TEST_F(SettingsTest, ToggleSetterMatchesTheToggle0point4sLaterAndVisitsNeverRewriteTheSetting) {
  struct Case {
    int stored;
    bool authored;
    bool toggleAfter;
    bool effectsAfter;
  };
  // The first two rows author the toggle opposite to its final state, so the setter's change is
  // visible. With 3 stored the toggle ends up on while the effects stay off, which is why the two
  // have separate columns.
  const Case cases[] = {{1, false, true, true}, {0, true, false, false}, {3, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    profile->SetHDMode(c.stored);
    ApplyStoredPostProcessing(w);
    for (int visit = 0; visit < 3; ++visit) {
      Object& o = w.CreateObject("SettingsToggleEffects");
      auto& t = o.AddComponent<Toggle>();
      t.SetIsOnWithoutNotify(c.authored);
      int runs = 0;
      // Captures runs by reference, so the toggle is destroyed before this pass of the loop ends.
      t.onValueChanged.push_back([&](bool on) {
        ++runs;
        SetPostProcessing(w, on);
      });
      o.AddComponent<ToggleSetter>();
      Frames(20);  // 0.33 s: not yet
      EXPECT_EQ(t.isOn(), c.authored);
      // 0.4 s is 24 frames. Checking at 20 and again at 26 (0.43 s) brackets the delay and leaves
      // room for rounding in the summed frame times.
      Frames(6);
      EXPECT_EQ(t.isOn(), c.toggleAfter);
      EXPECT_EQ(runs, 0);
      EXPECT_EQ(profile->GetHDMode(), c.stored);
      EXPECT_EQ(PostProcessorShared::Instance->object().activeSelf(), c.effectsAfter);
      w.Destroy(o);
      Frames(1);
    }
  }
  EXPECT_TRUE(w.log().Contains("ToggleSetter"));
}

// ---- music

TEST_F(SettingsTest, MusicNeverLeavesAFrameWithoutATrackAcrossTrackEndsAndSceneChanges) {
  // Short tracks so that many end within the run.
  music->Music = {AudioClip{"music:0", 0.25f}, AudioClip{"music:1", 0.4f}, AudioClip{"music:2", 0.3f}};
  // Drops the track begun in SetUp, so that the next one comes from the short list.
  musicSource->Stop();
  std::set<std::string> heard;
  for (int i = 0; i < 1200; ++i) {
    // Loading is requested just before the frame, so the check after that frame covers the change
    // itself.
    if (i == 300) w.scenes().LoadScene("B");
    if (i == 700) w.scenes().LoadScene("A");
    w.Frame(kDt);
    ASSERT_TRUE(musicSource->isPlaying()) << "frame " << i;
    heard.insert(musicSource->clip.name);
  }
  EXPECT_EQ(heard.size(), 3u);  // every track comes up
  // 1200 frames are 20 s. Even if the longest track, 0.4 s, came up every time, that would make
  // about 50 starts, so 40 leaves slack for ends that fall between frames.
  EXPECT_GT(music->tracksStarted(), 40);
  EXPECT_EQ(MusicPlayers::Instance.get(), music);
}

TEST_F(SettingsTest, APausedTrackCountsAsPlayingAndResumesWhereItWas) {
  Frames(30);
  const std::string clip = musicSource->clip.name;
  const float head = musicSource->playhead;
  const int started = music->tracksStarted();
  w.audio().pause = true;
  // Ten seconds of pause. The playhead is then compared exactly, since it must not move at all,
  // and an unchanged start count shows the pause was not taken for the end of the track.
  Frames(600);
  EXPECT_TRUE(musicSource->isPlaying());
  EXPECT_EQ(music->tracksStarted(), started);
  EXPECT_EQ(musicSource->clip.name, clip);
  EXPECT_EQ(musicSource->playhead, head);
  w.audio().pause = false;
  Frames(1);
  EXPECT_GT(musicSource->playhead, head);
}

TEST_F(SettingsTest, AnEmptyTrackListPlaysNothingAndIndexesNothing) {
  musicSource->Stop();
  music->Music.clear();
  Frames(100);
  EXPECT_FALSE(musicSource->isPlaying());
  // The frames above try the player's own check for a finished track; this calls the pick
  // directly. With zero tracks there is no valid index, so both ways must leave the source
  // stopped.
  music->RandomizeMusic();
  EXPECT_FALSE(musicSource->isPlaying());
}

TEST_F(SettingsTest, ASecondMusicPlayerGoesAndTheFirstPlaysOn) {
  Frames(10);
  const float head = musicSource->playhead;
  Object& dup = w.CreateObject("MusicPlayers");
  dup.AddComponent<AudioSource>();
  // The duplicate gets the same tracks, so it has something to play if it is wrongly kept.
  dup.AddComponent<MusicPlayers>().Music = music->Music;
  Frames(2);
  EXPECT_EQ(MusicPlayers::Instance.get(), music);
  EXPECT_EQ(w.FindObjectsOfType<MusicPlayers>().size(), 1u);
  // A larger playhead means the first player neither stopped nor restarted its track.
  EXPECT_GT(musicSource->playhead, head);
}

TEST_F(SettingsTest, WithTheMixerATrackEndingIsFollowedByTheNextWithinOneBlock) {
  music->Music = {AudioClip{"music:0", 0.2f}, AudioClip{"music:3", 0.2f}};
  musicSource->Stop();
  Mixer mixer;
  std::vector<float> block(735);  // one 60 Hz frame at 44.1 kHz
  int framesSilentSource = 0;
  for (int i = 0; i < 240; ++i) {
    w.Frame(kDt);
    // Looked at between the world's frame and the mix: a track that ran out in one block must
    // already be replaced when the next block is mixed.
    if (!musicSource->isPlaying()) ++framesSilentSource;
    mixer.Mix(w, block.data(), static_cast<int>(block.size()));
  }
  EXPECT_EQ(framesSilentSource, 0);
  // 240 frames are 4 s, at most about 20 tracks of 0.2 s. Asking for 15 allows each one up to 16
  // frames instead of 12, as a track's end is noticed only at a frame.
  EXPECT_GE(music->tracksStarted(), 15);
}

// ---- other sources

TEST_F(SettingsTest, MuteUnmuteSoundsActsOnTheOtherSourcesButLeavesTheMusicToItsSwitch) {
  // Done first so that the unmute further down has a muted music source it could wrongly switch
  // on.
  MusicButtonToggle(w);  // the player switched the music off
  Object& mgrObj = w.CreateObject("Car");
  auto& own = mgrObj.AddComponent<AudioSource>();
  auto& mgr = mgrObj.AddComponent<CarAudioSourcesManager>();
  auto& engine = w.CreateObject("Engine").AddComponent<AudioSource>();
  auto& skid = w.CreateObject("Skid").AddComponent<AudioSource>();
  Object& off = w.CreateObject("Parked");
  auto& parked = off.AddComponent<AudioSource>();
  off.SetActive(false);
  // Cleared so that the count of Muting lines covers only the call below.
  w.log().Clear();

  mgr.MuteUnmuteSounds(true);
  EXPECT_TRUE(engine.mute && skid.mute);
  EXPECT_FALSE(own.mute);
  EXPECT_FALSE(parked.mute);  // inactive: not found
  EXPECT_EQ(w.log().Count("Muting"), 2u);
  // The list holds every source that was found, including the two that are passed over: four
  // entries, but only two muted.
  EXPECT_EQ(mgr.CarAudioSources.size(), 4u);  // music, own, engine, skid

  mgr.MuteUnmuteSounds(false);
  EXPECT_FALSE(engine.mute || skid.mute);
  EXPECT_TRUE(musicSource->mute);
  auto& later = w.CreateObject("Later").AddComponent<AudioSource>();
  later.mute = true;
  // The unmute acts once, when called. If it were repeated each frame, this frame would clear the
  // flag set by hand.
  Frames(1);
  EXPECT_TRUE(later.mute);  // made after the call: keeps its own flag
}

}  // namespace
}  // namespace tolvan
