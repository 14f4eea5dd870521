#include "platform/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/world.h"

namespace tolvan {

NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Component(o),
      speed(o.speed),
      acceleration(o.acceleration),
      autoBraking(o.autoBraking),
      radius(o.radius),
      height(o.height),
      destinationReach(o.destinationReach),
      turnSpeed(o.turnSpeed),
      isStopped(o.isStopped) {}

NavCrowd* NavMeshAgent::crowd() const {
  NavSurface* s = surface_.get();
  return s && id_ >= 0 ? s->crowd_.get() : nullptr;
}

bool NavMeshAgent::Bind() {
  if (id_ >= 0) return true;
  if (!isActiveAndEnabled() || isStopped) return false;
  NavSurface* s = surface_.get();
  if (!s || !s->isActiveAndEnabled()) s = NavSurface::Of(world());
  if (!s) return false;
  surface_ = s;
  return s->Join(this);
}

void NavMeshAgent::OnEnable() { Bind(); }

void NavMeshAgent::OnDisable() {
  if (NavSurface* s = surface_.get()) s->Leave(this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!Bind()) return false;
  ++pathRequests_;
  // Taken to the surface first: off it, no path would be found and the walker would ask
  // again every frame.
  const NavMesh& mesh = *surface_->mesh;
  Vec3 goal = mesh.NearestPoint(target, destinationReach).value_or(target);
  return crowd()->RequestMove(id_, goal);
}

void NavMeshAgent::ResetPath() {
  if (NavCrowd* c = crowd()) c->ResetMove(id_);
}

bool NavMeshAgent::pathPending() const {
  NavCrowd* c = crowd();
  return c && c->PathPending(id_);
}

bool NavMeshAgent::hasPath() const {
  NavCrowd* c = crowd();
  return c && c->HasTarget(id_) && !c->PathPending(id_);
}

float NavMeshAgent::remainingDistance() const {
  NavCrowd* c = crowd();
  return c ? c->RemainingDistance(id_) : 0;
}

Vec3 NavMeshAgent::velocity() const {
  NavCrowd* c = crowd();
  return c ? c->Velocity(id_) : Vec3{};
}

Vec3 NavMeshAgent::destination() const {
  NavCrowd* c = crowd();
  return c && c->HasTarget(id_) ? c->Target(id_) : transform().position();
}

void NavMeshAgent::Update() {
  // Stopped, it leaves the crowd and stands exactly where it is; it rejoins from there.
  if (isStopped) {
    if (NavSurface* s = surface_.get(); s && id_ >= 0) s->Leave(this);
    return;
  }
  if (id_ >= 0) return;
  // Back from a stop on a surface it knows: rejoin at once.
  if (NavSurface* s = surface_.get(); s && s->isActiveAndEnabled()) {
    Bind();
    return;
  }
  // No surface yet (the map builds it after its walkers, or has none): look again now and
  // then rather than every frame.
  double now = world().time().time;
  if (now < nextBindTry_) return;
  nextBindTry_ = now + 1.0;
  Bind();
}

void NavMeshAgent::Follow(float dt) {
  NavCrowd* c = crowd();
  if (!c || isStopped) return;
  // Arrived: stand, with no path left.
  if (c->HasTarget(id_) && !c->PathPending(id_) && c->RemainingDistance(id_) < 0.1f) c->ResetMove(id_);
  transform().SetPosition(c->Position(id_));
  Vec3 v = c->Velocity(id_);
  if (v.x * v.x + v.z * v.z < 0.01f) return;
  // Turn about the vertical by at most the turn rate, the short way round.
  constexpr float kDeg = 57.2957795f;
  Vec3 f = transform().forward();
  float have = std::atan2(f.x, f.z) * kDeg, want = std::atan2(v.x, v.z) * kDeg;
  float diff = std::remainder(want - have, 360.0f), step = turnSpeed * dt;
  transform().SetRotation(Quat::Euler(0, have + std::clamp(diff, -step, step), 0));
}

}  // namespace tolvan
