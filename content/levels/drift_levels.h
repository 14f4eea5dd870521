#pragma once
// The ten drift levels of the drift track: for each, its checkpoints in driving order
// (drift-only ones in the corners, gates on the straights), collectables, slow-motion
// zones with their viewpoints, hard blocks, a finish line with its requirement, an
// intro, a mission text and a reward that rises with the level.
#include <vector>

#include "content/run/run_texts.h"
#include "platform/runtime/world.h"

namespace tolvan {

class LEVELMANAGER;
class MiniGameController;

enum class FinishFlag { None, lvl2, lvl3, Lvl6, Lvl7, Lvl9, Lvl10 };

struct LevelPlan {
  // Places are course points of the drift track (2 m apart, 331 a lap), in driving order.
  struct Checkpoint {
    int at;
    enum Kind { Drift, Gate } kind;
  };
  std::vector<Checkpoint> checkpoints;
  std::vector<int> coins;       // collectables; the last one opens the finish gate
  std::vector<int> slowMo;      // slow-motion zones
  std::vector<int> hardBlocks;  // blocks that damage the car in any level (placed off the racing line)
  int finish = 0;
  FinishFlag flag = FinishFlag::None;
  int reward = 0;
  Words mission;
};

// The ten plans, by level index.
const std::vector<LevelPlan>& DriftLevelPlans();

// Builds the level set-ups (inactive) and fills the level manager's lists and the
// controller's rewards. `levelComplete` and `particles` go to every finish line.
void BuildDriftLevels(World& w, LEVELMANAGER& levels, MiniGameController& run, Object& hudCanvas, Object* levelComplete,
                      Object* drivingControls);

}  // namespace tolvan
