// The language switch: the first-run popup, later starts, the settings buttons, and
// the English-only objects with their Arabic counterparts.
#include <gtest/gtest.h>

#include "content/bilingual_labels.h"
#include "platform/store/encrypted_prefs.h"
#include "profile/language_manager.h"
#include "profile/language_on_show.h"
#include "profile/language_represnter.h"
#include "profile/player_inventory.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Keeps every language it is handed, in order, so a test can check the number of calls as well as
// the value: {1} means applied once, and {1, 1} would fail.
struct Probe : Component, LanguageAware {
  std::vector<int> applied;
  void ApplyLanguage(int language) override { applied.push_back(language); }
};

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The encrypted store is laid over this plain one, and both are new for each test, so every
    // test begins with no language chosen.
    auto plain = std::make_shared<MemoryPrefs>();
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(3);
    w.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes)));
    w.log().SetSink([](const std::string&) {});
    // The profile exists before any screen does, so a test can store a language first and then
    // call BuildScreen to play a later start.
    profile = &w.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
  }

  // A screen as the menu authors it: a main panel with a label pair and the two
  // settings buttons, a popup, and (optionally) a representer with its own pair.
  void BuildScreen(bool withRepresenter = true) {
    Object& canvas = ui::MakeCanvas(w, "Canvas");
    Object& mgrObj = w.CreateObject("LanguageManager");
    mgr = &mgrObj.AddComponent<LanguageManager>();
    probe = &mgrObj.AddComponent<Probe>();
    // The probe sits on the same object that is handed over here, where the tests expect the
    // chosen language to arrive.
    mgr->UIManagerObject = mgrObj;
    Object& main = ui::MakeNode(w, "MainMenuObject", canvas, ui::Fill());
    // The last argument is the list in which the pair is entered. The title goes into the
    // manager's list and the Hud label further down into the representer's, which is how the tests
    // tell the two sources apart.
    auto title = ui::MakeBilingualLabel(w, "Title", main, ui::Fill(), "عنوان", "TITLE", mgr->EnglishTexts);
    arabicTitle = title.arabic.objectPtr();
    englishTitle = title.english.objectPtr();
    Object& popup = ui::MakeNode(w, "LanguagePopup", canvas, ui::Fill());
    popup.SetActive(false);
    mgr->MainMenuObject = main;
    mgr->LanguagePopup = popup;
    mgr->SettingsEnglishButton = ui::MakeButton(w, "SettingsEnglishButton", main, ui::Fill(), "English").objectPtr();
    mgr->SettingsArabicButton = ui::MakeButton(w, "SettingsArabicButton", main, ui::Fill(), "العربية").objectPtr();
    if (withRepresenter) {
      rep = &w.CreateObject("LanguageRepresnter").AddComponent<LanguageRepresnter>();
      auto hud = ui::MakeBilingualLabel(w, "Hud", canvas, ui::Fill(), "سرعة", "SPEED", rep->EnglishTexts);
      hudEnglish = hud.english.objectPtr();
    }
    // The references above are set after AddComponent, so the components may start only now, in
    // the first frame. A language stored after this call comes too late for the start and needs a
    // pick instead.
    w.Frame(kDt);  // starts
  }
  // True only if the object and all its parents are active. A null reference also gives false, so
  // EXPECT_FALSE(Shown(x)) does not prove that x exists.
  bool Shown(const ObjectRef& o) const { return o && o->activeInHierarchy(); }
  bool Shown(const Object* o) const { return o && o->activeInHierarchy(); }

  World w;
  // These pointers own nothing: the objects live in the world. They are not reset when an object
  // is destroyed, so hudEnglish must not be used after the test that destroys it has done so.
  PlayerInventory* profile = nullptr;
  LanguageManager* mgr = nullptr;
  LanguageRepresnter* rep = nullptr;
  Probe* probe = nullptr;
  Object *arabicTitle = nullptr, *englishTitle = nullptr, *hudEnglish = nullptr;
};

TEST_F(LanguageTest, FirstRunShowsThePopupOverTheArabicScreenAndThePickBringsTheMainPanelBack) {
  BuildScreen();
  EXPECT_TRUE(mgr->firstSelection);
  EXPECT_TRUE(Shown(mgr->LanguagePopup));
  EXPECT_FALSE(Shown(mgr->MainMenuObject));
  EXPECT_FALSE(profile->IsLanguageSelected());
  // Nothing switched yet: the authored Arabic state stands behind the popup.
  EXPECT_TRUE(arabicTitle->activeSelf());
  // The own flag is asked here, not Shown: with the main panel hidden, Shown would be false for
  // both labels and say nothing about which is set.
  EXPECT_FALSE(englishTitle->activeSelf());

  mgr->PickLanguageButton(1);
  EXPECT_EQ(profile->GetLanguageSelected(), 1);
  EXPECT_FALSE(Shown(mgr->LanguagePopup));
  EXPECT_TRUE(Shown(mgr->MainMenuObject));
  EXPECT_TRUE(Shown(englishTitle));
  EXPECT_FALSE(Shown(arabicTitle));
  EXPECT_TRUE(Shown(hudEnglish));
  // The button for the language in use is hidden and only the other one is offered, so after
  // picking 1 the Arabic button remains.
  EXPECT_FALSE(Shown(mgr->SettingsEnglishButton));
  EXPECT_TRUE(Shown(mgr->SettingsArabicButton));
  EXPECT_FALSE(mgr->firstSelection);
  // A single entry proves two things: the start applied nothing while the popup was waiting, and
  // the pick applied its language once.
  EXPECT_EQ(probe->applied, std::vector<int>{1});
}

TEST_F(LanguageTest, FirstRunPickingArabicKeepsArabicAndStoresTheChoice) {
  BuildScreen();
  mgr->PickLanguageButton(0);
  // Arabic is stored as 0, so "chosen" has to be kept apart from the value. A test for non-zero
  // would ask these players again at every start.
  EXPECT_TRUE(profile->IsLanguageSelected());
  EXPECT_EQ(profile->GetLanguageSelected(), 0);
  EXPECT_TRUE(Shown(mgr->MainMenuObject));
  EXPECT_TRUE(Shown(arabicTitle));
  EXPECT_FALSE(Shown(englishTitle));
  EXPECT_TRUE(Shown(mgr->SettingsEnglishButton));
  EXPECT_FALSE(Shown(mgr->SettingsArabicButton));
}

TEST_F(LanguageTest, LaterStartsApplyTheStoredLanguageAtOnceWithoutThePopup) {
  profile->SetLanguage(1);
  BuildScreen();
  EXPECT_FALSE(mgr->firstSelection);
  EXPECT_FALSE(Shown(mgr->LanguagePopup));
  EXPECT_TRUE(Shown(mgr->MainMenuObject));
  EXPECT_TRUE(Shown(englishTitle));
  EXPECT_FALSE(Shown(arabicTitle));
  EXPECT_TRUE(Shown(hudEnglish));
}

TEST_F(LanguageTest, SettingsButtonsSwitchBothWaysAndTheListTakesEachObjectOnce) {
  profile->SetLanguage(0);
  BuildScreen();
  const size_t listed = mgr->EnglishTexts.size();  // the manager's own pair and the representer's
  EXPECT_EQ(listed, 2u);
  // Each step but the last changes the language; the last picks 1 again, which must leave
  // everything as it was. The list must not grow either, though every pick goes through it.
  for (int lang : {1, 0, 1, 1}) {
    mgr->PickLanguageButton(lang);
    EXPECT_EQ(Shown(englishTitle), lang == 1);
    EXPECT_EQ(Shown(arabicTitle), lang == 0);
    EXPECT_EQ(Shown(mgr->SettingsArabicButton), lang == 1);
    EXPECT_EQ(Shown(mgr->SettingsEnglishButton), lang == 0);
    // A settings pick leaves the main panel as it is.
    EXPECT_TRUE(Shown(mgr->MainMenuObject));
  }
  EXPECT_EQ(mgr->EnglishTexts.size(), listed);
}

TEST_F(LanguageTest, DestroyedEntriesAreDroppedAndSkipped) {
  profile->SetLanguage(1);
  BuildScreen();
  // The frame completes the destruction and leaves a dead entry among the two in the list. The
  // next pick has to pass over it, drop it and still switch the title that remains.
  w.Destroy(*hudEnglish);
  w.Frame(kDt);
  mgr->PickLanguageButton(0);
  EXPECT_EQ(mgr->EnglishTexts.size(), 1u);
  EXPECT_FALSE(Shown(englishTitle));
}

TEST_F(LanguageTest, AnyStoredValueOtherThanZeroReadsAsEnglish) {
  profile->SetLanguage(2);
  BuildScreen();
  EXPECT_TRUE(Shown(englishTitle));
  EXPECT_TRUE(Shown(mgr->SettingsArabicButton));
  // The labels treat 2 as English, but listeners are given the stored number itself, not a 1 made
  // from it.
  EXPECT_EQ(probe->applied, std::vector<int>{2});  // the garage decides what 2 means for its label
}

TEST_F(LanguageTest, AScreenWithOnlyARepresenterShowsTheStoredLanguage) {
  profile->SetLanguage(1);
  Object& canvas = ui::MakeCanvas(w, "Hud");
  // There is no LanguageManager in this world, so the representer has to switch its own list when
  // it starts in the frame below.
  auto& r = w.CreateObject("LanguageRepresnter").AddComponent<LanguageRepresnter>();
  auto pair = ui::MakeBilingualLabel(w, "Speed", canvas, ui::Fill(), "سرعة", "SPEED", r.EnglishTexts);
  w.Frame(kDt);
  EXPECT_TRUE(Shown(pair.english.objectPtr()));
  EXPECT_FALSE(Shown(pair.arabic.objectPtr()));
}

TEST_F(LanguageTest, AHiddenPanelComesBackInTheChosenLanguage) {
  profile->SetLanguage(1);
  BuildScreen();
  mgr->MainMenuObject->SetActive(false);
  mgr->PickLanguageButton(0);  // switched while the panel is hidden
  // No frame runs between showing the panel and the checks, so the labels must already be right by
  // the time SetActive returns.
  mgr->MainMenuObject->SetActive(true);
  EXPECT_TRUE(Shown(arabicTitle));
  EXPECT_FALSE(Shown(englishTitle));
  mgr->MainMenuObject->SetActive(false);
  mgr->PickLanguageButton(1);
  mgr->MainMenuObject->SetActive(true);
  EXPECT_TRUE(Shown(englishTitle));
  EXPECT_FALSE(Shown(arabicTitle));
}

TEST_F(LanguageTest, APanelShownLaterFollowsTheLanguageStoredByThen) {
  Object& canvas = ui::MakeCanvas(w, "Canvas");
  Object& panel = ui::MakeNode(w, "LoadingScreen", canvas, ui::Fill());
  auto& onShow = panel.AddComponent<LanguageOnShow>();
  auto pair = ui::MakeBilingualLabel(w, "Title", panel, ui::Fill(), "جارٍ التحميل", "LOADING", onShow.EnglishTexts);
  panel.SetActive(false);
  w.Frame(kDt);
  // The values alternate so that each showing differs from the one before, and a label left over
  // from the last showing fails. No frame runs after SetActive(true), so the switch has to happen
  // within that call.
  for (int lang : {1, 0, 1}) {
    profile->SetLanguage(lang);
    panel.SetActive(true);
    EXPECT_EQ(Shown(pair.english.objectPtr()), lang == 1);
    EXPECT_EQ(Shown(pair.arabic.objectPtr()), lang == 0);
    panel.SetActive(false);
  }
}

}  // namespace
}  // namespace tolvan
