#pragma once
// Walks a pedestrian in long legs along the world z axis on the navigation surface. A leg
// that got nowhere (the pavement ends) turns the walker round, so it paces its stretch
// rather than asking for a path every frame; hemmed in both ways, it stands a while.
#include "platform/nav/nav_mesh_agent.h"
#include "platform/runtime/handle.h"

namespace tolvan {

class CustomAI : public Component {
 public:
  Ref<NavMeshAgent> agent;             // the root's own agent, found when it starts
  float NextWaypointDistance = 40.0f;  // length of one leg, m
  // A leg is over this close to its end; one that covered less than this got nowhere.
  static constexpr float kArrived = 0.5f;
  // A leg that has not brought the walker kArrived further in this long got nowhere.
  static constexpr double kHeldSeconds = 4.0;
  // When neither way goes anywhere, how long the walker stands before it tries again.
  float standSeconds = 2.0f;

  // +1 walking towards +z, -1 walking back.
  float direction() const { return direction_; }

  void Start() override;
  void Update() override;

 private:
  void NextLeg();
  float direction_ = 1;
  Vec3 legStart_;
  Vec3 progressAt_;  // where it last made kArrived of headway, and when
  double progressSince_ = 0;
  bool walking_ = false;  // a leg was set and has not ended yet
  int stalls_ = 0;        // legs in a row that got nowhere
  double standUntil_ = 0;
};

}  // namespace tolvan
