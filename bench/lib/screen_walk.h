#pragma once
// A benchmark goes through the game's screens as a player's taps would, one 1/60 s frame
// at a time: the menus on the way to what it measures.
#include <functional>

namespace tolvan {

class World;

inline constexpr float kWalkFrame = 1 / 60.f;

// Frames until `done` holds, for at most `seconds` of game frames; whether it held.
bool RunFramesUntil(World& w, double seconds, const std::function<bool()>& done);
bool SceneActive(World& w, const char* scene);
// Taps the control once it is up and can be pressed, waiting for it up to 10 s.
bool TapWhenShown(World& w, const char* control);
// From the boot to the main menu, the language a new profile is asked for answered.
bool WalkToMainMenu(World& w);
// From the main menu into the garage.
bool WalkToGarage(World& w);

}  // namespace tolvan
