/*
 * Keeps the world's input state in step with the button: a press holds its control, and release,
 * disabling or destruction lets it go.
 */
#include "platform/input/steer_button.h"

#include "platform/runtime/world.h"

namespace tolvan {

void SteerButton::OnPointerDown() {
  Selectable::OnPointerDown();
  // Tested after the base call: a press that leaves pressed_ false holds nothing.
  if (pressed_) world().input().Hold(control(), this, true);
}

void SteerButton::OnPointerUp() {
  Selectable::OnPointerUp();
  world().input().ReleaseAll(this);
}

void SteerButton::OnDisable() {
  pressed_ = false;
  world().input().ReleaseAll(this);
}

void SteerButton::OnDestroy() { world().input().ReleaseAll(this); }

// Steering from the keyboard shows on the button too.
bool SteerButton::looksPressed() const { return pressed() || world().input().Held(control()); }

}  // namespace tolvan
