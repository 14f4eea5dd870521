#pragma once
// Marks the control the camera-view key presses (C on a keyboard, Y on a gamepad): the
// run's view button. The key taps that button through the one pointer route, as Esc does
// the control marked with a BackKeyControl, so the button's own handler changes the view.
#include "platform/runtime/component.h"

namespace tolvan {

class Object;
class World;

class ViewKeyControl : public Component {};

// The control the view key presses now: the first active, interactable one so marked;
// null when there is none (a screen without views, the run paused).
Object* FindViewControl(const World& world);

}  // namespace tolvan
