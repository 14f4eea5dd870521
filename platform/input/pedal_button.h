#pragma once
// On-screen pedals: gas, brake and nitro. A pedal that counts as held holds its
// control in the world's input state, which is all the car reads.
#include <functional>
#include <vector>

#include "platform/runtime/input.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class PedalButton : public Selectable {
 public:
  enum class Kind { Gas, Brake, Nitro };
  Kind kind = Kind::Gas;

  // A flag that, set by anyone, keeps the pedal's hold on its control up to date.
  class Flag {
   public:
    Flag() = default;
    Flag(const Flag& o) : on_(o.on_) {}  // a copy belongs to the copied pedal, set on its Awake
    Flag& operator=(const Flag& o) { return *this = static_cast<bool>(o); }
    Flag& operator=(bool on);
    operator bool() const { return on_; }  // NOLINT: reads as the plain flag it is

   private:
    friend class PedalButton;
    bool on_ = false;
    PedalButton* owner_ = nullptr;
  };

  Flag pressing;         // the pedal counts as held (others may set it: nitro holds gas)
  bool gasHeld = false;  // gas only: the gas button itself is touched
  Flag nitroRunning;     // nitro only: the nitro button is held
  // Nitro only: run on release (the game stops its trail effects here).
  std::function<void()> onNitroReleased;
  // Run on every press and release (the game binds its own handlers).
  std::vector<std::function<void()>> onPress;
  std::vector<std::function<void()>> onRelease;

  // The control this pedal holds: gas and brake while pressing, nitro while running.
  Control control() const;
  bool holding() const { return kind == Kind::Nitro ? nitroRunning : pressing; }

  void Awake() override;
  void OnEnable() override;
  void OnPointerDown() override;
  void OnPointerUp() override;
  bool looksPressed() const override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SyncHold();
};

}  // namespace tolvan
