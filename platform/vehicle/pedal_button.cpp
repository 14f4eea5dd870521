#include "platform/vehicle/pedal_button.h"

#include <algorithm>

#include "platform/runtime/world.h"

namespace tolvan {

namespace {
// Live pedals of every world; a car asks only about its own world's.
std::vector<PedalButton*>& Registry() {
  static std::vector<PedalButton*> pedals;
  return pedals;
}
}  // namespace

void PedalButton::Awake() { Registry().push_back(this); }

void PedalButton::OnDestroy() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void PedalButton::OnPointerDown() {
  Selectable::OnPointerDown();
  if (!pressed_) return;  // not interactable
  pressing = true;
  if (kind == Kind::Gas) gasHeld = true;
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
}

// The pedal shows pressed however it is held: finger, key or pad.
bool PedalButton::looksPressed() const {
  Control c = kind == Kind::Gas ? Control::Gas : (kind == Kind::Brake ? Control::Brake : Control::Nitro);
  return pressed() || pressing || nitroRunning || world().input().Held(c);
}

bool PedalButton::Held(const World& world, Kind kind) {
  for (PedalButton* p : Registry()) {
    if (&p->world() != &world || p->kind != kind || !p->isActiveAndEnabled()) continue;
    if (kind == Kind::Nitro ? p->nitroRunning : p->pressing) return true;
  }
  return false;
}

}  // namespace tolvan
