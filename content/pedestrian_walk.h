#pragma once
// The walking figure's procedural gait: hips, knees, shoulders and elbows swing about
// their x axes in step with how fast the figure moves, still when it stands.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace tolvan {

class PedestrianWalk : public Component {
 public:
  ObjectRef hipL, hipR, kneeL, kneeR, shoulderL, shoulderR, elbowL, elbowR;
  ObjectRef handL, handR;  // held straight; a hand goal turns them after
  float stride = 1.4f;     // m covered by one full cycle of both legs
  float legSwing = 28.0f;  // degrees each way at the walking pace
  float armSwing = 22.0f;
  float walkingPace = 1.4f;  // m/s at which the swings are as authored

  // Radians through the current cycle, and the speed the gait follows (m/s).
  float phase() const { return phase_; }
  float speed() const { return speed_; }

  void Update() override;

 private:
  bool seen_ = false;
  Vec3 last_;
  float phase_ = 0, speed_ = 0;
};

}  // namespace tolvan
