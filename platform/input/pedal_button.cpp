#include "platform/input/pedal_button.h"

#include "platform/runtime/world.h"

namespace tolvan {

PedalButton::Flag& PedalButton::Flag::operator=(bool on) {
  on_ = on;
  if (owner_) owner_->SyncHold();
  return *this;
}

Control PedalButton::control() const {
  switch (kind) {
    case Kind::Gas:
      return Control::Gas;
    case Kind::Brake:
      return Control::Brake;
    case Kind::Nitro:
      return Control::Nitro;
  }
  return Control::Gas;
}

void PedalButton::Awake() {
  pressing.owner_ = this;
  nitroRunning.owner_ = this;
}

void PedalButton::OnEnable() { SyncHold(); }

void PedalButton::SyncHold() {
  if (!objectPtr()) return;
  // The kind may have changed since the last hold: let go of everything first.
  Input& in = world().input();
  in.ReleaseAll(this);
  if (holding() && isActiveAndEnabled()) in.Hold(control(), this, true);
}

void PedalButton::OnPointerDown() {
  Selectable::OnPointerDown();
  if (!pressed_) return;  // not interactable
  if (kind == Kind::Gas) gasHeld = true;
  pressing = true;
  if (kind == Kind::Nitro) nitroRunning = true;
  for (auto& fn : std::vector<std::function<void()>>(onPress)) fn();
}

void PedalButton::OnPointerUp() {
  bool was = pressing || gasHeld || nitroRunning;
  Selectable::OnPointerUp();
  pressing = false;
  if (kind == Kind::Gas) gasHeld = false;
  if (kind == Kind::Nitro) {
    bool running = nitroRunning;
    nitroRunning = false;
    if (running && onNitroReleased) onNitroReleased();
  }
  if (was)
    for (auto& fn : std::vector<std::function<void()>>(onRelease)) fn();
}

void PedalButton::OnDisable() {
  // A pedal that disappears under the thumb is let go.
  if (pressing || gasHeld || nitroRunning) OnPointerUp();
  world().input().ReleaseAll(this);
}

void PedalButton::OnDestroy() { world().input().ReleaseAll(this); }

// The pedal shows pressed however it is held: finger, key or pad.
bool PedalButton::looksPressed() const { return pressed() || holding() || world().input().Held(control()); }

}  // namespace tolvan
