#pragma once
// The run's screens over the HUD: the pause menu, the wreck flash, the second-chance
// offer, the results, the level dialogs and the intro's bars and mission banner,
// wired to the run's controller.
#include "platform/runtime/world.h"

namespace tolvan {

class MiniGameController;
class HealthManager;
class LEVELMANAGER;

struct RunPanels {
  Object* canvas = nullptr;
  Object* levelComplete = nullptr;  // the level-complete dialog
  Object* finishParticles = nullptr;
};

// Builds every panel (inactive) on a canvas of their own and hands them to the controller,
// the health bar's flash and the level manager's intro.
RunPanels BuildRunPanels(World& w, MiniGameController& run, HealthManager& health, LEVELMANAGER& levels);

}  // namespace tolvan
