// The main menu in the headless runtime: booted through the real scene chain, with the
// profile prepared in the store beforehand as an earlier run would have left it.
#include <gtest/gtest.h>

#include "content/game_scenes.h"
#include "menu/main_menu_handler.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/store/store.h"
#include "profile/language_manager.h"
#include "profile/music_players.h"
#include "profile/player_inventory.h"
#include "profile/post_processor_shared.h"
#include "profile/profile_keys.h"
#include "profile/quality_setting.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(9);
    // This store wraps the same plain store that the world gets, so what a test writes through
    // secure before Boot is what the game finds when it reads its profile.
    secure = std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes));
    w.SetPrefs(plain, secure);
    plain->SetInt("PolicyAgreed", 1);  // accepted on an earlier start
    w.log().SetSink([](const std::string&) {});
  }
  // Boots to the menu and lets it start.
  MainMenuHandler& Boot() {
    RegisterScenes(w);
    w.scenes().LoadScene(0);
    // Waits up to 900 frames, 15 seconds of game time, and stops as soon as the menu is there. The
    // number of frames the scene chain takes is left open, so no test should count on it.
    for (int i = 0; i < 60 * 15 && !MenuStarted(); ++i) w.Frame(kDt);
    Frames(2);
    EXPECT_TRUE(MenuStarted());
    return *MainMenuHandler::INSTANCE;
  }
  bool MenuStarted() {
    // Both the handler and its scene are required, so the wait does not end while another scene is
    // still the active one. The scene pointer is tested before its name is read because there may
    // be no active scene yet.
    return MainMenuHandler::INSTANCE && w.scenes().GetActiveScene() && w.scenes().GetActiveScene()->name == "MainMenu";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kDt);
  }
  Object* FindAny(const std::string& path) {
    // Hidden objects are searched too, since many checks concern panels that are switched off. The
    // path is compared in full, from the root down.
    for (Object* o : w.AllObjects(true))
      if (o->path() == path) return o;
    return nullptr;
  }
  bool Shown(const std::string& path) {
    Object* o = FindAny(path);
    // A path that matches nothing also gives false, so a mistyped path would let an EXPECT_FALSE
    // pass. Pair it with a check that the same path is shown at some other moment.
    return o && o->activeInHierarchy();
  }
  void Tap(const std::string& path) {
    Object* o = FindAny(path);
    // A failed assertion leaves only this helper, and the calling test runs on. The frame after
    // the tap gives the menu time to act on it before the caller checks.
    ASSERT_TRUE(o && o->activeInHierarchy()) << path;
    w.pointers().Tap(*o);
    w.Frame(kDt);
  }
  // Needs the music player that the scene chain creates, so call it only after Boot.
  AudioSource& Music() { return *MusicPlayers::Instance->GetComponent<AudioSource>(); }

  std::shared_ptr<MemoryPrefs> plain = std::make_shared<MemoryPrefs>();
  std::shared_ptr<EncryptedPrefs> secure;
  World w;
  const std::string kMain = "MainMenuCanvas/MainMenuObject/";
  const std::string kSettings = "MainMenuCanvas/SettingsPanel/SettingsDim/Box/";
};

TEST_F(MainMenuTest, NewProfileAsksForTheLanguageStoresQualityOneAndShowsItsMarker) {
  MainMenuHandler& m = Boot();
  EXPECT_EQ(ReadPlain(w.prefs(), keys::kQuality), 1);
  EXPECT_EQ(ReadPlain(w.prefs(), keys::kQualitySaved), 1);
  EXPECT_EQ(w.device().qualityLevel(), 1);
  ASSERT_EQ(m.qualityselected.size(), 3u);
  EXPECT_FALSE(m.qualityselected[0]->activeSelf());
  EXPECT_TRUE(m.qualityselected[1]->activeSelf());
  EXPECT_FALSE(m.qualityselected[2]->activeSelf());
  // The popup over the hidden main panel; music and sound on; effects off.
  EXPECT_TRUE(Shown("MainMenuCanvas/LanguagePopup"));
  EXPECT_FALSE(Shown("MainMenuCanvas/MainMenuObject"));
  // Music and sounds have separate switches: music is the mute of its own source, sounds are the
  // pause of the world's whole audio.
  EXPECT_FALSE(Music().mute);
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_FALSE(w.audio().pause);
  EXPECT_EQ(m.MusicImage->picture, m.MusicOn);
  EXPECT_EQ(m.SoundsImage->picture, m.SoundOn);
  EXPECT_FALSE(PostProcessorShared::Instance->object().activeSelf());

  // The preload scene lingers for its hand-over, but its cover no longer hides the menu.
  EXPECT_NE(w.scenes().GetSceneByName("Preload"), nullptr);
  EXPECT_FALSE(Shown("PreloadCanvas"));

  Tap("MainMenuCanvas/LanguagePopup/LanguageDim/Box/PickLanguageButtonArabic");
  EXPECT_TRUE(Shown("MainMenuCanvas/MainMenuObject"));
  EXPECT_FALSE(Shown("MainMenuCanvas/LanguagePopup"));
  EXPECT_TRUE(Shown(kMain + "PlayButton/Text"));
  EXPECT_FALSE(Shown(kMain + "PlayButton/TextEn"));
  EXPECT_EQ(PlayerInventory::Instance->GetLanguageSelected(), 0);
  EXPECT_TRUE(PlayerInventory::Instance->IsLanguageSelected());
}

TEST_F(MainMenuTest, LaterStartsApplyTheStoredLanguageQualitySwitchesAndEffects) {
  // The stored values are written under their raw keys because no PlayerInventory exists before
  // Boot. The checks below show what each one drives: 777, for example, comes back as the text of
  // the cash label.
  secure->SetInt("TR_LKENC", 1);
  secure->SetInt("TR_MUSICENC", 0);
  secure->SetInt("TR_SOUNDENC", 4);  // damaged: off, and the button still works
  secure->SetInt("TR_HDENC", 1);
  secure->SetInt("TR_CKENC", 777);
  WritePlain(w.prefs(), keys::kQuality, 2);
  // The level goes in together with its saved mark, the same two keys that a new profile is seen
  // to write in the test above.
  WritePlain(w.prefs(), keys::kQualitySaved, 1);
  MainMenuHandler& m = Boot();

  EXPECT_FALSE(Shown("MainMenuCanvas/LanguagePopup"));
  EXPECT_TRUE(Shown(kMain + "PlayButton/TextEn"));
  EXPECT_FALSE(Shown(kMain + "PlayButton/Text"));
  EXPECT_EQ(w.device().qualityLevel(), 2);
  EXPECT_TRUE(m.qualityselected[2]->activeSelf());
  EXPECT_FALSE(m.qualityselected[1]->activeSelf());
  EXPECT_TRUE(Music().mute);
  EXPECT_TRUE(w.audio().pause);
  EXPECT_EQ(m.MusicImage->picture, m.MusicOff);
  EXPECT_EQ(m.SoundsImage->picture, m.SoundOff);
  EXPECT_TRUE(PostProcessorShared::Instance->object().activeSelf());
  EXPECT_EQ(m.CurrentCashText->text, "777");

  Tap(kMain + "SettingsButton");
  Tap(kSettings + "SoundsImage");
  // From the damaged 4 a tap must arrive at exactly 1, not at a number worked out from 4.
  EXPECT_EQ(PlayerInventory::Instance->GetSoundsPrefs(), 1);
  EXPECT_FALSE(w.audio().pause);
  EXPECT_EQ(m.SoundsImage->picture, m.SoundOn);
  Tap(kSettings + "MusicImage");
  EXPECT_FALSE(Music().mute);
  EXPECT_EQ(m.MusicImage->picture, m.MusicOn);

  // Music off holds into the garage, where nothing re-applies it.
  Tap(kSettings + "MusicImage");
  Tap(kSettings + "CloseSettings");
  Tap(kMain + "PlayButton");
  Frames(2);
  EXPECT_EQ(w.scenes().GetActiveScene()->name, "Garage");
  // The first tap turned the stored 0 on and the second turned it off again, so this mute was set
  // during the run and not read at the start. A muted source keeps playing silently, which is why
  // isPlaying is still true.
  EXPECT_TRUE(Music().mute);
  EXPECT_TRUE(Music().isPlaying());
}

TEST_F(MainMenuTest, QualityButtonsApplyStoreAndMarkOnlyTheChosenLevel) {
  secure->SetInt("TR_LKENC", 1);
  MainMenuHandler& m = Boot();
  Tap(kMain + "SettingsButton");
  // A new profile starts at level 1, so the order 0, 2, 1 makes every tap a real change and ends
  // by returning to the first level.
  for (int level : {0, 2, 1}) {
    Tap(kSettings + "QualitySettingsManager" + std::to_string(level));
    EXPECT_EQ(w.device().qualityLevel(), level);
    EXPECT_EQ(ReadPlain(w.prefs(), keys::kQuality), level);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.qualityselected[i]->activeSelf(), i == level);
  }
}

TEST_F(MainMenuTest, FreeCashShowsTheNewBalanceInAllFourLabels) {
  secure->SetInt("TR_LKENC", 0);
  MainMenuHandler& m = Boot();
  Tap(kMain + "FreeCashButton");
  Tap("MainMenuCanvas/StorePanel/StoreDim/Box/freeCOinByAD");
  for (Text* t : {m.CurrentCashText.get(), m.MyCash.get(), m.StoreCash.get(), m.RewardPanelCashText.get()})
    EXPECT_EQ(t->text, "10020");
  EXPECT_TRUE(Shown("MainMenuCanvas/RewardPanel"));
  // Called directly, without a button. It adds 20000 to the balance left by the first reward:
  // 10020 becomes 30020.
  m.freeCOinByAD2();
  EXPECT_EQ(m.StoreCash->text, "30020");
  // Sums past the int range stop at its top.
  m.UpdateCash(2147483647);
  // 30020 + 2147483647 would be 2147513667, more than an int holds. The balance must stay at
  // 2147483647 and not wrap round to a negative number.
  EXPECT_EQ(m.CurrentCashText->text, "2147483647");
  EXPECT_EQ(m.RewardPanelCashText->text, "2147483647");
}

TEST_F(MainMenuTest, StoreLinksComeFromTheSettingsAndExitQuitsAtOnce) {
  secure->SetInt("TR_LKENC", 1);
  w.device().packageIdentifier = "com.example.drift";
  // This address ends where the package identifier is to be joined on, as the RateUS check shows;
  // the developer page is opened just as it stands. Both are set before Boot, so they are there
  // whenever the menu reads them.
  w.device().settings["storeAppPageAddress"] = "https://store.example/app?id=";
  w.device().settings["storeDeveloperPage"] = "https://store.example/dev/maker";
  Boot();
  Tap(kMain + "RateUS");
  EXPECT_EQ(w.device().lastOpenedURL(), "https://store.example/app?id=com.example.drift");
  Tap(kMain + "MoreGames");
  EXPECT_EQ(w.device().lastOpenedURL(), "https://store.example/dev/maker");
  // Checked before the tap as well, so that the request can only have come from the Exit button.
  // The device just records it, and the test goes on.
  EXPECT_FALSE(w.device().quitRequested());
  Tap(kMain + "Exit");
  EXPECT_TRUE(w.device().quitRequested());
}

TEST_F(MainMenuTest, WithoutStoreAddressesTheLinksOpenNothing) {
  secure->SetInt("TR_LKENC", 1);
  Boot();
  Tap(kMain + "RateUS");
  Tap(kMain + "MoreGames");
  EXPECT_EQ(w.device().lastOpenedURL(), "");
  // The log can still be searched although SetUp gave it a sink that throws every line away.
  EXPECT_TRUE(w.log().Contains("RateUS: no address in the settings"));
}

TEST_F(MainMenuTest, SettingsLanguageButtonsSwitchTheWholeMenu) {
  secure->SetInt("TR_LKENC", 0);
  Boot();
  Tap(kMain + "SettingsButton");
  EXPECT_TRUE(Shown(kSettings + "HeaderEn") == false && Shown(kSettings + "Header"));
  Tap(kSettings + "SettingsEnglishButton");
  EXPECT_EQ(PlayerInventory::Instance->GetLanguageSelected(), 1);
  EXPECT_TRUE(Shown(kSettings + "HeaderEn"));
  EXPECT_FALSE(Shown(kSettings + "Header"));
  EXPECT_TRUE(Shown(kSettings + "SettingsArabicButton"));
  EXPECT_FALSE(Shown(kSettings + "SettingsEnglishButton"));
  Tap(kSettings + "CloseSettings");
  // These labels lie on the main panel, while the pick was made in the settings panel, so one pick
  // has to reach both.
  EXPECT_TRUE(Shown(kMain + "TaglineEn"));
  EXPECT_TRUE(Shown(kMain + "FreeCashButton/TextEn"));
  EXPECT_FALSE(Shown(kMain + "FreeCashButton/Text"));
}

TEST_F(MainMenuTest, TheCarOnShowTurnsInPlaceAndNobodyDrivesIt) {
  secure->SetInt("TR_LKENC", 1);
  Boot();
  Object* car = w.Find("ShowCar");
  ASSERT_NE(car, nullptr);
  const Pose before = car->transform().pose();
  Frames(120);
  const Pose after = car->transform().pose();
  EXPECT_LT((after.position - before.position).Length(), 0.05f);
  // Rounding can lift the dot product of two unit vectors slightly above 1, where acos gives NaN,
  // hence the min. The fabs folds angles past 90 degrees back, which does no harm for a turn as
  // small as this one.
  const float turned = std::acos(std::min(1.0f, std::fabs(Dot(before.rotation.Forward(), after.rotation.Forward()))));
  // 120 frames at 60 a second are 2 seconds, and 2 times 12 degrees is 24.
  EXPECT_NEAR(turned * kRad2Deg, 24, 2);  // 12 degrees a second
  EXPECT_EQ(w.FindWithTag("Player"), nullptr);
}

}  // namespace
}  // namespace tolvan
