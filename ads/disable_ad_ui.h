#pragma once
// A self-hiding overlay for ad messages ("no video available"): each time its object is
// enabled it stays up 0.95 s of game time, then switches itself off. A paused game keeps it up.
#include "platform/runtime/world.h"

namespace tolvan {

class DisableAdUi : public Component {
 public:
  static constexpr double kShownSeconds = 0.95;
  void OnEnable() override { StartRoutine(HideLater()); }

 private:
  Routine HideLater() {
    co_await Wait(kShownSeconds);
    object().SetActive(false);
  }
};

}  // namespace tolvan
