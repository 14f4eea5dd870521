#pragma once
// A drift level's finish line. Its requirement flags test the run's banked total (and
// the car's health rating), and the level's goal what the run has done (gates, coins,
// style, time); passing them all completes the level: the car coasts to a
// stop, the dialog comes up, the next level is unlocked and the reward paid once.
// Anything not met fails the level (the panel names it) and the car drives on.
#include <cstdint>

#include "platform/runtime/component.h"
#include "session/finish_requirements.h"

namespace tolvan {

class fINISH : public Component {
 public:
  ObjectRef levelCOmpleteDialogue;
  ObjectRef Paricles;
  ObjectRef DrivingCanvas;
  bool lvl2 = false, lvl3 = false, Lvl6 = false, Lvl7 = false, Lvl9 = false, Lvl10 = false;
  bool OneTime = false;

  void OnTriggerEnter(Object& other) override;
  // Whether every set flag passes with this total, health rating and timer flag.
  bool RequirementsMet(int32_t total, double health, int32_t timerFlag) const;
  // The points the set flags ask for (the highest of them); 0 with no flag.
  int32_t PointsRequired() const;
  // Whether the flag of that finish kind is set.
  bool IsSet(FinishFlag flag) const;

 private:
  void Complete();
  Routine Celebrate();
};

}  // namespace tolvan
