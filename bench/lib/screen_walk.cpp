/*
 * Steps a world until a condition holds, and builds the taps and the walks between screens on that
 * one loop.
 */
#include "bench/lib/screen_walk.h"

#include "platform/runtime/pointer.h"
#include "platform/runtime/scenes.h"
#include "platform/runtime/world.h"

namespace tolvan {

bool RunFramesUntil(World& w, double seconds, const std::function<bool()>& done) {
  for (int i = 0; i < int(seconds * 60); ++i) {
    if (done()) return true;
    w.Frame(kWalkFrame);
  }
  // Tested once more so that the last frame's effect counts; with zero seconds this is the only
  // test.
  return done();
}

bool SceneActive(World& w, const char* scene) {
  Scene* s = w.scenes().GetActiveScene();
  return s && s->name == scene;
}

bool TapWhenShown(World& w, const char* control) {
  Object* o = nullptr;
  if (!RunFramesUntil(w, 10, [&] { return (o = FindActiveControl(w, control)) != nullptr; })) return false;
  w.pointers().Tap(*o);
  w.Frame(kWalkFrame);
  return true;
}

bool WalkToMainMenu(World& w) {
  if (!RunFramesUntil(w, 15, [&] { return SceneActive(w, "MainMenu"); })) return false;
  // A condition that never holds simply runs the time out: six frames for the menu to settle
  // before looking for the language button.
  RunFramesUntil(w, 0.1, [] { return false; });
  if (FindActiveControl(w, "PickLanguageButtonEnglish")) TapWhenShown(w, "PickLanguageButtonEnglish");
  return SceneActive(w, "MainMenu");
}

bool WalkToGarage(World& w) {
  return TapWhenShown(w, "PlayButton") && RunFramesUntil(w, 10, [&] { return SceneActive(w, "Garage"); });
}

}  // namespace tolvan
