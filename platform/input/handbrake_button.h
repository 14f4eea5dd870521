#pragma once
// On-screen handbrake: holds Control::Handbrake while pressed, beside the steering
// buttons, so a touch player can kick the rear out into a drift.
#include "platform/runtime/input.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class HandbrakeButton : public Selectable {
 public:
  void OnPointerDown() override;
  void OnPointerUp() override;
  // Hidden while held (a panel closing over it): the handbrake must not stick.
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace tolvan
