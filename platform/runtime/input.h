#pragma once
// Player controls as the game reads them, whatever device sets them: keys,
// gamepad, on-screen buttons or the automation script.
#include <array>
#include <string>
#include <string_view>

#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"

namespace tolvan {

enum class Control { Gas, Brake, Left, Right, Handbrake, Nitro, Count };

// "gas", "brake", "left", "right", "handbrake", "nitro"; Count when unknown.
Control ControlFromName(std::string_view name);
const char* ControlName(Control c);

class Input {
 public:
  // Digital state of a control this frame (any source holding it).
  bool Held(Control c) const { return held_[Index(c)] || timedUntil_[Index(c)] > now_; }
  void SetHeld(Control c, bool on) { held_[Index(c)] = on; }
  // Holds a control for a span of real time (the automation's `hold`).
  void HoldFor(Control c, double seconds) { timedUntil_[Index(c)] = now_ + seconds; }
  // Analogue steering in -1..1 from a stick; 0 when none. Digital left/right add to it.
  float steerAxis = 0;
  float Steer() const {
    float s = steerAxis + (Held(Control::Right) ? 1.0f : 0.0f) - (Held(Control::Left) ? 1.0f : 0.0f);
    return s < -1 ? -1 : (s > 1 ? 1 : s);
  }
  // Autopilot drives the player car instead of the controls while on.
  bool autopilot = false;
  // A gamepad is plugged in (the driving assists default to off for it).
  bool gamepadConnected = false;

  // Called by World at the input phase with real time since start.
  void BeginFrame(double unscaledNow) { now_ = unscaledNow; }
  double now() const { return now_; }

 private:
  static size_t Index(Control c) { return static_cast<size_t>(c); }
  std::array<bool, static_cast<size_t>(Control::Count)> held_{};
  std::array<double, static_cast<size_t>(Control::Count)> timedUntil_{};
  double now_ = 0;
};

}  // namespace tolvan
