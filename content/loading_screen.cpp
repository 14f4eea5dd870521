/*
 * Builds a loading screen that starts hidden: a full panel holding the title, the bar and the
 * LoadScene component, which is given the bar and a callback for the interstitial. While the panel
 * is up, LoadingWords keeps one of two titles in the same place visible, following the player's
 * language choice.
 */
#include "ads/ad_calls.h"
#include "content/bilingual_labels.h"
#include "content/game_scenes.h"
#include "content/ui_kit.h"
#include "flow/load_scene.h"
#include "garage/quit_after_interstitial.h"
#include "profile/language_on_show.h"
#include "profile/player_inventory.h"

namespace tolvan {

using namespace ui;

namespace {

// Shows the words in the chosen language, or both languages while none is chosen.
class LoadingWords : public Component {
 public:
  ObjectRef chosen, both;
  void OnEnable() override { Follow(); }
  void Update() override { Follow(); }

 private:
  // Runs on enable and on each update, so a choice made while the words are up is picked up.
  // Without an inventory, no language counts as chosen and both show. The comparisons call
  // SetActive only when the state has to change.
  void Follow() {
    PlayerInventory* p = PlayerInventory::Instance.get();
    const bool picked = p && p->IsLanguageSelected();
    if (chosen && chosen->activeSelf() != picked) chosen->SetActive(picked);
    if (both && both->activeSelf() == picked) both->SetActive(!picked);
  }
};

}  // namespace

void AddLoadingWords(World& w, Object& parent, const Rect& r, std::vector<ObjectRef>& englishTexts, float size,
                     Color c) {
  Object& words = MakeNode(w, "LoadingWords", parent, r);
  auto pair = MakeBilingualLabel(w, "Title", words, Fill(), "جارٍ التحميل", "LOADING", englishTexts, size, c);
  pair.arabic.bold = pair.english.bold = true;
  Text& both = MakeLabel(w, "TitleBothLanguages", parent, r, "LOADING  ·  جارٍ التحميل", size, c);
  both.bold = true;
  // The switcher sits on the parent, not on a title: it turns the titles off, and would go
  // inactive along with its own object.
  auto& follow = parent.AddComponent<LoadingWords>();
  follow.chosen = ObjectRef(words);
  follow.both = ObjectRef(both.object());
}

Object& AddLoadingScreen(World& w, Object& canvas) {
  Image& bg = MakePanel(w, "LoadingScreen", canvas, Fill(), palette::kInk);
  bg.cornerRadius = 0;
  auto& language = bg.object().AddComponent<LanguageOnShow>();
  AddLoadingWords(w, bg.object(), Centered(1000, 90, 0, 80), language.EnglishTexts, 72, palette::kText);
  Image& bar = MakeBar(w, "loadingslider", bg.object(), Centered(1100, 36, 0, -40));
  auto& loader = bg.object().AddComponent<LoadScene>();
  loader.loadingslider = &bar;
  loader.ShowInterstitial = [] {
    // A screen's own interstitial (the television's play) may already be up: never stack two.
    if (FullScreenAdShowing()) return;
    if (AdCalls* ads = AdCalls::instance.get()) ads->ShowInterstitialBThenA();
  };
  // Sits over everything else of its screen while shown.
  bg.object().SetActive(false);
  return bg.object();
}

}  // namespace tolvan
