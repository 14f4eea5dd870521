#pragma once
#include "app/lib/options.h"

namespace tolvan {

// The game in a resizable window (F11 or Alt+Enter toggles fullscreen), with sound,
// keyboard, mouse, touch and gamepads: fixed 60 Hz logic, drawn once per display
// frame. With a script, every frame is drawn and `screenshot FILE` writes a PNG.
// Without a display it says so, points to --headless and returns 2.
int RunWindowed(const AppOptions& options);

// The software rasteriser's threads would each get a heap of their own that stays mostly
// empty; they allocate little, so they share the game's (6 MiB less at peak). Called
// first thing by the windowed game, and by whatever measures it as it runs.
void ShareHeapsWithRasteriser();

}  // namespace tolvan
