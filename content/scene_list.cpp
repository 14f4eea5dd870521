#include "content/game_scenes.h"

namespace tolvan {

void RegisterScenes(World& w) {
  auto& s = w.scenes();
  s.Register("Splash", BuildSplashScene);
  s.Register("Preload", BuildPreloadScene);
  // Menus take a few frames to "load" so the loading screen's bar moves visibly.
  s.Register("MainMenu", BuildMainMenuScene, 3);
  s.Register("Garage", BuildGarageScene, 6);
  s.Register("DriftTrack", BuildDriftTrackScene, 12);
  s.Register("City", BuildCityScene, 12);
}

}  // namespace tolvan
