#include "platform/input/steer_button.h"

#include "platform/runtime/world.h"

namespace tolvan {

void SteerButton::OnPointerDown() {
  Selectable::OnPointerDown();
  if (pressed_) world().input().SetHeld(control(), true);
}

void SteerButton::OnPointerUp() {
  const bool was = pressed_;
  Selectable::OnPointerUp();
  if (was) Release();
}

void SteerButton::OnDisable() {
  if (!pressed_) return;
  pressed_ = false;
  Release();
}

void SteerButton::Release() {
  // Another button of the same side (a second layout) may still hold it.
  if (!AnyPressed(world(), control())) world().input().SetHeld(control(), false);
}

bool SteerButton::AnyPressed(const World& world, Control c) {
  for (SteerButton* b : world.FindObjectsOfType<SteerButton>())
    if (b->pressed() && b->control() == c && b->isActiveAndEnabled()) return true;
  return false;
}

// Steering from the keyboard shows on the button too.
bool SteerButton::looksPressed() const { return pressed() || world().input().Held(control()); }

}  // namespace tolvan
