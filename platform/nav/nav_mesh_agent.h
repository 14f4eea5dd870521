#pragma once
// A walker on its world's navigation surface as a component. The surface's crowd moves it
// along the path to its destination each frame, steering round the other walkers, and the
// agent places its object there, facing the way it walks.
//
// A destination off the surface is taken to the nearest walkable point within
// `destinationReach`, so a walker sent past the end of a pavement walks to the end of it
// instead of finding no path at all.
#include "platform/nav/nav_surface.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace tolvan {

class NavMeshAgent : public Component {
 public:
  NavMeshAgent() = default;
  // Copies the authored settings; the copy finds its own surface and path.
  NavMeshAgent(const NavMeshAgent& o);

  float speed = 1.4f;  // m/s, a walking pace
  float acceleration = 4.0f;
  // Slow into the destination; off, a walker reaching it keeps its pace until the next is set.
  bool autoBraking = true;
  float radius = 0.35f;  // kept from other agents
  float height = 1.8f;
  float destinationReach = 60.0f;  // how far off the surface a destination is looked for
  float turnSpeed = 360.0f;        // degrees a second the object turns to face its way
  // While true the agent stands where it is and keeps no path.
  bool isStopped = false;

  // False when the surface is not there or has nowhere near `target`.
  bool SetDestination(Vec3 target);
  void ResetPath();

  // True from SetDestination until the crowd's step has worked the path out.
  bool pathPending() const;
  bool hasPath() const;
  // Along the path still ahead; 0 without one.
  float remainingDistance() const;
  Vec3 velocity() const;
  // Where the walk ends: the destination as taken to the surface (and as far as a path reaches).
  Vec3 destination() const;
  // How many paths this agent has asked the surface for.
  int pathRequests() const { return pathRequests_; }
  bool onSurface() const { return id_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class NavSurface;
  bool Bind();
  // The crowd stepped: follow it.
  void Follow(float dt);
  NavCrowd* crowd() const;
  NavCrowd::Walker walker() const { return {radius, height, speed, acceleration}; }
  Ref<NavSurface> surface_;
  int id_ = -1;  // in the surface's crowd; -1 while not walking there
  int pathRequests_ = 0;
  double nextBindTry_ = 0;
};

}  // namespace tolvan
