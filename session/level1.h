#pragma once
// One drift level's set-up: its checkpoints, shown one at a time in driving order, the
// first shot of its intro, what its finish asks for and how far the run has come.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"
#include "platform/runtime/singleton.h"
#include "session/finish_requirements.h"

namespace tolvan {

class level1 : public Component {
 public:
  // The most recently started set-up: in the drift-level mode, the chosen level's.
  static inline InstanceSlot<level1> instance;

  std::vector<ObjectRef> chkPoints;  // in driving order, inactive until their turn
  int x = 0;                         // the checkpoint now shown
  ObjectRef AnimCam1;                // the intro's first camera shot
  // The path an autopilot drives here (the level's route); empty: the map's racing line.
  std::vector<Vec3> route;

  LevelGoal goal;
  LevelProgress progress;
  // What the finish found missing the last time it failed the level (or the clock ran out).
  std::vector<Shortfall> missing;
  // The last drift gate left: +1 sideways, -1 not, 0 none yet; and when (real seconds).
  int lastGate = 0;
  double lastGateAt = -1;

  void Start() override;
  void Update() override;
  void startANimationCam();
  void ActiveNextPoint();
  // A drift gate was left; counts it and remembers it for the on-screen call.
  void GateLeft(bool sideways);
  // The level is failed for what `missing` holds (the finish was crossed short of the
  // goal, or the clock ran out).
  void Fail(std::vector<Shortfall> why);

 private:
  bool timedOut_ = false;
};

}  // namespace tolvan
