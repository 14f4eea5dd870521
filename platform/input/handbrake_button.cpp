#include "platform/input/handbrake_button.h"

#include "platform/runtime/world.h"

namespace tolvan {

void HandbrakeButton::OnPointerDown() {
  Selectable::OnPointerDown();
  if (pressed_) world().input().SetHeld(Control::Handbrake, true);
}

void HandbrakeButton::OnPointerUp() {
  const bool was = pressed_;
  Selectable::OnPointerUp();
  if (was) Release();
}

void HandbrakeButton::OnDisable() {
  if (!pressed_) return;
  pressed_ = false;
  Release();
}

void HandbrakeButton::Release() {
  // Another handbrake button (a second layout) may still hold it.
  for (HandbrakeButton* b : world().FindObjectsOfType<HandbrakeButton>())
    if (b != this && b->pressed() && b->isActiveAndEnabled()) return;
  world().input().SetHeld(Control::Handbrake, false);
}

}  // namespace tolvan
