// The garage's music, sound and effects switches read and store the profile the same
// way the main menu does.
#include <functional>

#include "profile/post_processor_shared.h"
#include "tests/garage/garage_fixture.h"

namespace tolvan {
namespace {

// Checks that the music, sound and effects switches agree with the profile when the garage opens
// and after a press. Each Case bundles the ways to store, read and see one switch, so music and
// sound go through the same steps from the stored value 2. The effects test sets the effects
// object against the stored setting, and opening the garage must bring the object into line
// without rewriting the setting.
TEST_F(GarageTest, AStoredValueOtherThanOneShowsOffAndAPressTurnsItOn) {
  struct Case {
    const char* button;
    std::function<void(int)> store;
    std::function<int()> stored;
    std::function<Image*()> icon;
  };
  const Case cases[] = {
      {"MusicButtonToggle", [&](int v) { inv().SetMusicPrefs(v); }, [&] { return inv().GetMusicPrefs(); },
       [&] { return ui().MusicImage.get(); }},
      {"SoundsButtonToggle", [&](int v) { inv().SetSoundPrefs(v); }, [&] { return inv().GetSoundsPrefs(); },
       [&] { return ui().SoundsImage.get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    c.store(2);
    // Each case loads the scene anew; the lambdas look up the icon when called, so they find the
    // new one.
    OpenGarage();
    ASSERT_NE(c.icon(), nullptr);
    EXPECT_EQ(c.icon()->color, ui().OffColor);
    Tap(c.button);
    EXPECT_EQ(c.stored(), 1);
    EXPECT_EQ(c.icon()->color, ui().OnColor);
  }
  EXPECT_FALSE(world.audio().pause) << "sound on clears the audio pause";
}

TEST_F(GarageTest, VisitsLeaveTheEffectsSettingAsStoredAndTheToggleDrivesTheEffects) {
  Object& fx = world.CreateObject("PostProcessing");
  fx.AddComponent<PostProcessorShared>();
  for (int stored : {1, 0}) {
    SCOPED_TRACE(stored);
    inv().SetHDMode(stored);
    fx.SetActive(stored == 0);  // the effects object disagrees with the profile on arrival
    // The second visit would show a setting that the first one had flipped.
    for (int visit = 0; visit < 2; ++visit) {
      OpenGarage();
      Seconds(0.5f);
      EXPECT_EQ(inv().GetHDMode(), stored);
      EXPECT_EQ(ui().SettingsToggleEffects->isOn(), stored == 1);
      EXPECT_EQ(fx.activeSelf(), stored == 1);
    }
    Tap("SettingsToggleEffects");
    EXPECT_EQ(inv().GetHDMode(), stored == 1 ? 0 : 1);
    EXPECT_EQ(fx.activeSelf(), stored != 1);
    EXPECT_EQ(ui().SettingsToggleEffects->isOn(), stored != 1);
  }
}

}  // namespace
}  // namespace tolvan
