#pragma once
// On-screen steering: a left and a right button the thumb holds down, the default
// steering on phones (no tiring wheel, no tilt that cannot be stopped). While pressed
// it holds Control::Left or Control::Right in the world's input state.
#include "platform/runtime/input.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class SteerButton : public Selectable {
 public:
  enum class Kind { Left, Right };
  Kind kind = Kind::Left;

  Control control() const { return kind == Kind::Left ? Control::Left : Control::Right; }
  void OnPointerDown() override;
  void OnPointerUp() override;
  bool looksPressed() const override;
  // Hidden while held (a panel closing over it): the steering must not stick.
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace tolvan
