#pragma once
// Player controls as the game reads them, whatever device sets them: keys,
// gamepad, on-screen buttons or the automation script.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"

namespace tolvan {

enum class Control { Gas, Brake, Left, Right, Handbrake, Nitro, Count };

// "gas", "brake", "left", "right", "handbrake", "nitro"; Count when unknown.
Control ControlFromName(std::string_view name);
const char* ControlName(Control c);

// Whom a hold belongs to, by handle rather than address: a component holds under its
// own handle, any other source (a device backend, the script) under a key it keeps as a
// member. A hold ends with its holder, and a holder made later at a freed holder's
// address starts with nothing held.
class InputHolder {
 public:
  // A key of its own. A copy is another source, with a key of its own too.
  InputHolder() : own_(std::make_shared<char>()), id_(own_) {}
  InputHolder(const InputHolder& o)
      : own_(o.component_ ? nullptr : std::make_shared<char>()),
        id_(o.component_ ? o.id_ : std::weak_ptr<const void>(own_)),
        component_(o.component_) {}
  InputHolder& operator=(const InputHolder&) = delete;
  // A component's: gone once the component is freed.
  InputHolder(const Component* c);  // NOLINT: implicit, so a component passes `this`

 private:
  friend class Input;
  std::shared_ptr<const void> own_;  // set for a key of its own
  std::weak_ptr<const void> id_;     // the identity: a life block, never reused while named
  bool component_ = false;
};

// Every way of driving writes here, and the car reads only this. Each holder (a key
// binding, an on-screen pedal or steering button, the script) holds a control in its
// own name, so letting go of one leaves the others held.
class Input {
 public:
  // Digital state of a control this frame (any live source holding it).
  bool Held(Control c) const;
  // Holds or lets go of a control for `holder`.
  void Hold(Control c, const InputHolder& holder, bool on);
  // Lets go of everything `holder` holds.
  void ReleaseAll(const InputHolder& holder) {
    for (size_t i = 0; i < holders_.size(); ++i) Hold(static_cast<Control>(i), holder, false);
  }
  bool HeldBy(Control c, const InputHolder& holder) const;
  // Holds in the name of the input state itself (the script's press and release, tests).
  void SetHeld(Control c, bool on) { Hold(c, self_, on); }
  // Holds a control for a span of real time (the automation's `hold`).
  void HoldFor(Control c, double seconds) { timedUntil_[Index(c)] = now_ + seconds; }
  // Analogue steering in -1..1 from a stick; 0 when none. Digital left/right add to it.
  float steerAxis = 0;
  float Steer() const {
    float s = steerAxis + (Held(Control::Right) ? 1.0f : 0.0f) - (Held(Control::Left) ? 1.0f : 0.0f);
    return s < -1 ? -1 : (s > 1 ? 1 : s);
  }
  // Analogue pedals in 0..1 (the automation's `throttle`); the digital gas and brake
  // count as 1.
  float throttleAxis = 0, brakeAxis = 0;
  float Throttle() const { return Held(Control::Gas) ? 1.0f : std::clamp(throttleAxis, 0.0f, 1.0f); }
  float Brake() const { return Held(Control::Brake) ? 1.0f : std::clamp(brakeAxis, 0.0f, 1.0f); }
  // Autopilot drives the player car instead of the controls while on.
  bool autopilot = false;
  // A gamepad is plugged in.
  bool gamepadConnected = false;

  // Called by World at the input phase with real time since start.
  void BeginFrame(double unscaledNow) { now_ = unscaledNow; }
  double now() const { return now_; }

 private:
  static size_t Index(Control c) { return static_cast<size_t>(c); }
  struct Entry {
    std::weak_ptr<const void> id;
    bool component = false;
  };
  static bool Same(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
  }
  static bool Live(const Entry& e);
  InputHolder self_;
  std::array<std::vector<Entry>, static_cast<size_t>(Control::Count)> holders_{};
  std::array<double, static_cast<size_t>(Control::Count)> timedUntil_{};
  double now_ = 0;
};

}  // namespace tolvan
