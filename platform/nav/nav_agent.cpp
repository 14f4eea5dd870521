/*
 * Walks a position along a path that SetDestination finds once and Step then consumes. next_ is
 * the corner ahead; moving it past the last corner is what ends the path.
 */
#include "platform/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

namespace tolvan {

NavAgent::NavAgent(std::shared_ptr<const NavMesh> mesh, Vec3 position) : mesh_(std::move(mesh)), position_(position) {}

bool NavAgent::SetDestination(Vec3 target) {
  path_ = mesh_ ? mesh_->FindPath(position_, target) : NavPath{};
  next_ = path_.corners.empty() ? 0 : 1;  // the first corner is where the agent stands
  if (path_.corners.size() < 2) {
    Stop();
    return false;
  }
  return true;
}

void NavAgent::Stop() {
  path_ = {};
  next_ = 0;
  velocity_ = {};
  currentSpeed_ = 0;
}

float NavAgent::remainingDistance() const {
  if (!hasPath()) return 0;
  float d = Distance(position_, path_.corners[next_]);
  for (size_t i = next_ + 1; i < path_.corners.size(); ++i) d += Distance(path_.corners[i - 1], path_.corners[i]);
  return d;
}

void NavAgent::Step(float dt) {
  if (!hasPath() || !(dt > 0)) return;
  float target = speed;
  // The speed from which braking stops within the distance left: at acceleration 8 with 0.25 m to
  // go, sqrt(4) = 2 m/s.
  if (autoBraking) target = std::min(target, std::sqrt(2 * acceleration * remainingDistance()));
  currentSpeed_ = currentSpeed_ < target ? std::min(target, currentSpeed_ + acceleration * dt)
                                         : std::max(target, currentSpeed_ - acceleration * dt);
  // Walk the step's length along the corners, turning at each one it reaches.
  float left = currentSpeed_ * dt;
  Vec3 start = position_;
  while (left > 0 && hasPath()) {
    Vec3 to = path_.corners[next_];
    float d = Distance(position_, to);
    if (d <= left) {
      position_ = to;
      left -= d;
      ++next_;
    } else {
      // Here d is greater than left, which is above 0, so the division is sound and the corner is
      // not overshot.
      position_ += (to - position_) * (left / d);
      left = 0;
    }
  }
  // Taken straight from start to end, so a step that rounds a corner reports less than
  // currentSpeed_.
  velocity_ = (position_ - start) / dt;
  if (!hasPath()) Stop();  // arrived
}

}  // namespace tolvan
