#pragma once
// A walker on its world's navigation surface as a component: it moves its own object along
// the path to its destination each frame, facing the way it walks, and keeps a little
// apart from the other agents on the surface (a plain separation push, not crowd steering).
//
// A destination off the surface is taken to the nearest walkable point within
// `destinationReach`, so a walker sent past the end of a pavement walks to the end of it
// instead of finding no path at all.
#include <memory>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/runtime/component.h"

namespace tolvan {

class NavMeshAgent : public Component {
 public:
  NavMeshAgent() = default;
  // Copies the authored settings; the copy finds its own surface and path.
  NavMeshAgent(const NavMeshAgent& o);

  float speed = 1.4f;  // m/s, a walking pace
  float acceleration = 4.0f;
  bool autoBraking = true;
  float radius = 0.35f;            // kept from other agents
  float destinationReach = 60.0f;  // how far off the surface a destination is looked for
  float turnSpeed = 360.0f;        // degrees a second the object turns to face its way
  // While true the agent stands where it is and keeps no path.
  bool isStopped = false;

  // False when the surface offers no way there (the agent then stands).
  bool SetDestination(Vec3 target);
  void ResetPath();
  // Places the agent (and its object) at the nearest walkable point to `p`.
  bool Warp(Vec3 p);

  // Paths are found at once, so one is never still being computed.
  bool pathPending() const { return false; }
  bool hasPath() const { return nav_ && nav_->hasPath(); }
  // Along the path still ahead; 0 without one.
  float remainingDistance() const { return nav_ ? nav_->remainingDistance() : 0; }
  Vec3 velocity() const { return nav_ ? nav_->velocity() : Vec3{}; }
  // Where the path being walked ends: the destination as taken to the surface.
  Vec3 destination() const;
  // How many paths this agent has asked the surface for.
  int pathRequests() const { return pathRequests_; }
  bool onSurface() const { return nav_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool Bind();
  void Separate();
  Ref<NavSurface> surface_;
  std::shared_ptr<const NavMesh> mesh_;
  std::unique_ptr<NavAgent> nav_;
  int pathRequests_ = 0;
  double nextBindTry_ = 0;
};

}  // namespace tolvan
