#pragma once
// The ten drift levels of the drift track. Each is set on a route (the loop, the loop
// driven the other way, or the fast sweeper beside it) with its own start, objective,
// checkpoints (drift gates in driving order, coins, a judged zone), slow-motion zones,
// hard blocks, finish, goal, intro, mission text and reward.
#include <string>
#include <vector>

#include "content/maps/drift_track.h"
#include "content/run/run_texts.h"
#include "platform/runtime/world.h"
#include "session/finish_requirements.h"

namespace tolvan {

class LEVELMANAGER;
class MiniGameController;

enum class LevelRoute { Loop, LoopReversed, Sweeper };
enum class LevelObjective { ReachFinish, DriftGates, BankPoints, TimeAttack, Coins, JudgedZone, Final };

struct LevelPlan {
  LevelRoute route = LevelRoute::Loop;
  LevelObjective objective = LevelObjective::ReachFinish;
  // Places are course points of the route (2 m apart), in driving order.
  int start = 0;
  std::vector<int> gates;       // drift gates, taken in turn; the goal says how many must be sideways
  std::vector<int> coins;       // all required; the last one also clears the cones by the finish
  std::vector<int> judged;      // the judged zone's segments, one per point
  std::vector<int> slowMo;      // slow-motion zones
  std::vector<int> hardBlocks;  // blocks that damage the car (off the racing line)
  int finish = 0;
  LevelGoal goal;
  int reward = 0;
  // "{points}", "{gates}", "{coins}", "{style}", "{seconds}" stand for the goal's figures.
  Words mission;
};

// The ten plans, by level index.
const std::vector<LevelPlan>& DriftLevelPlans();
// The route's course, closed, 2 m apart, in its driving direction.
std::vector<CoursePoint> RouteCourse(LevelRoute route);
// The plan's mission in the profile's language, with the goal's figures in it.
std::string MissionText(const LevelPlan& plan);
// The depth along the road of a drift gate's volume, in metres.
inline constexpr float kDriftGateDepth = 16.0f;

// Builds the level set-ups (inactive) and fills the level manager's lists and the
// controller's rewards. `levelComplete` and `particles` go to every finish line.
void BuildDriftLevels(World& w, LEVELMANAGER& levels, MiniGameController& run, Object& hudCanvas, Object* levelComplete,
                      Object* drivingControls);

}  // namespace tolvan
