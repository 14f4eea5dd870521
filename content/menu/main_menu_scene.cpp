// Minimal main menu: enough to walk the scene chain until its own screen is built.
#include "content/game_scenes.h"
#include "content/ui_kit.h"

namespace tolvan {

using namespace ui;

void BuildMainMenuScene(World& w, Scene&) {
  Object& canvas = MakeCanvas(w, "MainMenuCanvas");
  Image& bg = MakePanel(w, "MainMenuObject", canvas, Fill(), palette::kInk);
  bg.cornerRadius = 0;
  MakeLabel(w, "Title", bg.object(), AnchoredAt({0.5f, 1}, 1400, 180, 0, -120), "TOLVAN RACER", 120, palette::kAccent)
      .bold = true;
  World* wp = &w;
  // The play control goes to the garage directly, without a loading screen.
  MakeButton(w, "PlayButton", bg.object(), Centered(520, 130, 0, -60), "PLAY",
             [wp] { wp->scenes().LoadScene("Garage"); });
  MakeButton(
      w, "ExitButton", bg.object(), AnchoredAt({0, 0}, 260, 90, 40, 40), "EXIT", [wp] { wp->device().Quit(); },
      palette::kMuted);
}

}  // namespace tolvan
