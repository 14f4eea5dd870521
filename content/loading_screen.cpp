#include "ads/ad_calls.h"
#include "content/bilingual_labels.h"
#include "content/game_scenes.h"
#include "content/ui_kit.h"
#include "flow/load_scene.h"
#include "garage/quit_after_interstitial.h"
#include "profile/language_on_show.h"

namespace tolvan {

using namespace ui;

Object& AddLoadingScreen(World& w, Object& canvas) {
  Image& bg = MakePanel(w, "LoadingScreen", canvas, Fill(), palette::kInk);
  bg.cornerRadius = 0;
  auto& language = bg.object().AddComponent<LanguageOnShow>();
  auto title = MakeBilingualLabel(w, "Title", bg.object(), Centered(1000, 90, 0, 80), "جارٍ التحميل", "LOADING",
                                  language.EnglishTexts, 72, palette::kText);
  title.arabic.bold = title.english.bold = true;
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
