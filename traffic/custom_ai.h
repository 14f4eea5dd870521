#pragma once
// Walks a pedestrian in long legs along the world z axis on the navigation surface. A leg
// that cannot get anywhere (the pavement ends) turns the walker round, so it paces its
// stretch rather than asking for a path every frame.
#include "platform/nav/nav_mesh_agent.h"
#include "platform/runtime/handle.h"

namespace tolvan {

class CustomAI : public Component {
 public:
  Ref<NavMeshAgent> agent;             // the root's own agent, found when it starts
  float NextWaypointDistance = 40.0f;  // length of one leg, m
  // A leg shorter than this gets nowhere: the walker turns round.
  static constexpr float kArrived = 0.5f;
  // When neither way goes anywhere, how long the walker stands before it tries again.
  float standSeconds = 2.0f;

  // +1 walking towards +z, -1 walking back.
  float direction() const { return direction_; }

  void Start() override;
  void Update() override;

 private:
  void NextLeg();
  float direction_ = 1;
  double standUntil_ = 0;
};

}  // namespace tolvan
