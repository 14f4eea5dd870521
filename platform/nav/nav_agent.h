#pragma once
// A walker on a navigation surface: given a destination it takes the path there and moves
// along its corners each step, speeding up and (with auto-braking) slowing into the end.
#include <memory>

#include "platform/nav/navigation.h"

namespace tolvan {

class NavAgent {
 public:
  NavAgent(std::shared_ptr<const NavMesh> mesh, Vec3 position);

  float speed = 3.5f;         // top speed, m/s
  float acceleration = 8.0f;  // m/s², speeding up and braking
  bool autoBraking = true;    // slow down to stop at the destination, rather than arrive at speed

  // Finds the path at once; false (and the agent stands) when the surface has none to offer.
  bool SetDestination(Vec3 target);
  void Stop();
  void Step(float dt);

  Vec3 position() const { return position_; }
  Vec3 velocity() const { return velocity_; }
  bool hasPath() const { return next_ < path_.corners.size(); }
  // Paths are found when asked for, so one is never still being worked out.
  bool pathPending() const { return false; }
  // Along the path still ahead; 0 once arrived or without a path.
  float remainingDistance() const;

 private:
  std::shared_ptr<const NavMesh> mesh_;
  Vec3 position_;
  Vec3 velocity_;
  float currentSpeed_ = 0;
  NavPath path_;
  size_t next_ = 0;  // the corner walked towards
};

}  // namespace tolvan
