/*
 * Holds the handbrake control under the button's own name from a press until release, disable or
 * destruction.
 */
#include "platform/input/handbrake_button.h"

#include "platform/runtime/world.h"

namespace tolvan {

void HandbrakeButton::OnPointerDown() {
  Selectable::OnPointerDown();
  // The base call has to run first: it decides pressed_, which gates the hold.
  if (pressed_) world().input().Hold(Control::Handbrake, this, true);
}

void HandbrakeButton::OnPointerUp() {
  Selectable::OnPointerUp();
  world().input().ReleaseAll(this);
}

void HandbrakeButton::OnDisable() {
  pressed_ = false;
  world().input().ReleaseAll(this);
}

void HandbrakeButton::OnDestroy() { world().input().ReleaseAll(this); }

}  // namespace tolvan
