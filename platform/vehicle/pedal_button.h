#pragma once
// On-screen pedals: gas, brake and nitro. The player's car reads them every step
// alongside the keyboard and pad controls.
#include <functional>
#include <vector>

#include "platform/runtime/ui.h"

namespace tolvan {

class World;

class PedalButton : public Selectable {
 public:
  enum class Kind { Gas, Brake, Nitro };
  Kind kind = Kind::Gas;

  bool pressing = false;      // the pedal counts as held (others may set it, e.g. nitro holds gas)
  bool gasHeld = false;       // gas only: the gas button itself is touched
  bool nitroRunning = false;  // nitro only: the nitro button is held
  // Nitro only: run on release (the game stops its trail effects here).
  std::function<void()> onNitroReleased;
  // Run on every press and release (the game binds its own handlers).
  std::vector<std::function<void()>> onPress;
  std::vector<std::function<void()>> onRelease;

  void OnPointerDown() override;
  void OnPointerUp() override;
  bool looksPressed() const override;
  void OnDisable() override;
  void Awake() override;
  void OnDestroy() override;

  // Whether any live pedal of `kind` in `world` counts as held now (nitro: running).
  static bool Held(const World& world, Kind kind);
};

}  // namespace tolvan
