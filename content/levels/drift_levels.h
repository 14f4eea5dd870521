#pragma once
// The ten drift levels of the drift track: for each, its checkpoints in driving order
// (drift-only ones in the corners, gates on the straights), collectables, slow-motion
// zones with their viewpoints, hard blocks, a finish line with its requirement, an
// intro, a mission text and a reward that rises with the level.
#include <string>
#include <vector>

#include "content/run/run_texts.h"
#include "platform/runtime/world.h"
#include "session/finish_requirements.h"

namespace tolvan {

class LEVELMANAGER;
class MiniGameController;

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
  Words mission;  // "{points}" stands for the points the finish asks for
};

// The ten plans, by level index.
const std::vector<LevelPlan>& DriftLevelPlans();
// The plan's mission in the profile's language, with the points its finish asks for.
std::string MissionText(const LevelPlan& plan);

// Builds the level set-ups (inactive) and fills the level manager's lists and the
// controller's rewards. `levelComplete` and `particles` go to every finish line.
void BuildDriftLevels(World& w, LEVELMANAGER& levels, MiniGameController& run, Object& hudCanvas, Object* levelComplete,
                      Object* drivingControls);

}  // namespace tolvan
