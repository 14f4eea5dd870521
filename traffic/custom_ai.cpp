#include "traffic/custom_ai.h"

#include "platform/runtime/world.h"

namespace tolvan {

void CustomAI::Start() {
  agent = GetComponent<NavMeshAgent>();
  if (NavMeshAgent* a = agent.get()) a->autoBraking = false;
  NextLeg();
}

void CustomAI::NextLeg() {
  NavMeshAgent* a = agent.get();
  if (!a) return;
  legStart_ = progressAt_ = transform().position();
  progressSince_ = world().time().time;
  walking_ = a->SetDestination(legStart_ + Vec3{0, 0, NextWaypointDistance * direction_});
}

void CustomAI::Update() {
  NavMeshAgent* a = agent.get();
  if (!a) return;
  if (!a->isActiveAndEnabled() || a->isStopped || !a->onSurface()) {
    // Knocked down or off the surface: the next leg starts afresh, the same way.
    walking_ = false;
    stalls_ = 0;
    return;
  }
  const double now = world().time().time;
  if (now < standUntil_ || a->pathPending()) return;
  const Vec3 at = transform().position();
  if (Distance(at, progressAt_) >= kArrived) {
    progressAt_ = at;
    progressSince_ = now;
  }
  // A leg ends at its end, or once it has got nowhere for a while: two walkers met in a
  // corner, or the crowd holds this one back.
  const bool held = walking_ && now - progressSince_ > kHeldSeconds;
  if (!held && a->remainingDistance() >= kArrived) return;
  if (walking_ && (held || Distance(at, legStart_) < kArrived)) {
    // That leg got nowhere: try the other way, and after both, stand a while.
    direction_ = -direction_;
    if (++stalls_ >= 2) {
      stalls_ = 0;
      walking_ = false;
      a->ResetPath();
      standUntil_ = world().time().time + standSeconds;
      return;
    }
  } else {
    stalls_ = 0;
  }
  NextLeg();
}

}  // namespace tolvan
