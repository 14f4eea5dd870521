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
  for (int attempt = 0; attempt < 2; ++attempt) {
    Vec3 from = transform().position();
    a->SetDestination(from + Vec3{0, 0, NextWaypointDistance * direction_});
    if (a->hasPath() && a->remainingDistance() >= kArrived) return;
    direction_ = -direction_;
  }
  // Hemmed in both ways (a scrap of pavement, or off the surface): wait, then look again.
  a->ResetPath();
  standUntil_ = world().time().time + standSeconds;
}

void CustomAI::Update() {
  NavMeshAgent* a = agent.get();
  if (!a || !a->isActiveAndEnabled() || a->isStopped) return;
  if (world().time().time < standUntil_) return;
  if (!a->pathPending() && a->remainingDistance() < kArrived) NextLeg();
}

}  // namespace tolvan
