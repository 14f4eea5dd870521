#pragma once
// The driving HUD's readouts: the run total on its plate, the health and nitro bars with
// their icons, the speed, and the drift feedback. Every text sits on a dark plate so it
// reads over sand, lane paint and sky alike; the bars keep colours of their own that
// stand out from their empty track. Arabic lays the rows out right to left.
#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class DriftPanel;
class HealthManager;
class HUDColorApplier;
class MiniGameController;
class ScoreManager;

namespace hud_colors {
// The bars' own colours, and the empty track they fill: each at least 3:1 against it.
inline constexpr Color kTrack{0.05f, 0.06f, 0.08f, 1};
inline constexpr Color kHealth{0.96f, 0.32f, 0.27f, 1};
inline constexpr Color kNitro{0.20f, 0.92f, 0.86f, 1};
}  // namespace hud_colors

struct DrivingHud {
  Object* canvas;  // "GameplayCanvas", hidden until the set-up switches it on
  Text* speed;     // the number the car feedback writes
  DriftPanel* drift;
};

// Builds the canvas and the readouts on it and wires them to the run's managers; the
// driving controls go on the same canvas afterwards, so they draw over the readouts.
DrivingHud BuildDrivingHud(World& w, ScoreManager& score, HealthManager& health, HUDColorApplier& tint,
                           MiniGameController& run);

}  // namespace tolvan
