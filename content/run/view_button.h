#pragma once
// The run's camera-view button, beside the pause button: each press steps the follow
// camera to its next view (chase, hood, wheel, top, and the iso view on a map that
// offers one). The view key (C, a gamepad's Y) presses it too.
#include "platform/runtime/world.h"

namespace tolvan {

class Button;

// Adds the button, named "ViewButton", to the HUD's driving controls, so it hides with
// them while paused or in an intro.
Button& AddViewButton(World& w, Object& controls);

}  // namespace tolvan
