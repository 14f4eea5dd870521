#pragma once
#include "app/lib/options.h"

namespace tolvan {

// The game in a resizable window (F11 or Alt+Enter toggles fullscreen), with sound,
// keyboard, mouse, touch and gamepads: fixed 60 Hz logic, drawn once per display
// frame. With a script, every frame is drawn and `screenshot FILE` writes a PNG.
// Without a display it says so, points to --headless and returns 2.
int RunWindowed(const AppOptions& options);

}  // namespace tolvan
