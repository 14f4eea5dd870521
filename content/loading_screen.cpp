#include "content/game_scenes.h"
#include "content/ui_kit.h"
#include "flow/load_scene.h"

namespace tolvan {

using namespace ui;

Object& AddLoadingScreen(World& w, Object& canvas) {
  Image& bg = MakePanel(w, "LoadingScreen", canvas, Fill(), palette::kInk);
  bg.cornerRadius = 0;
  MakeLabel(w, "Title", bg.object(), Centered(1000, 90, 0, 80), "LOADING", 72, palette::kText).bold = true;
  Image& bar = MakeBar(w, "loadingslider", bg.object(), Centered(1100, 36, 0, -40));
  auto& loader = bg.object().AddComponent<LoadScene>();
  loader.loadingslider = &bar;
  // Sits over everything else of its screen while shown.
  bg.object().SetActive(false);
  return bg.object();
}

}  // namespace tolvan
