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
      destinationReach(o.destinationReach),
      turnSpeed(o.turnSpeed),
      isStopped(o.isStopped) {}

Vec3 NavMeshAgent::destination() const { return nav_ ? nav_->pathEnd() : transform().position(); }

bool NavMeshAgent::Bind() {
  NavSurface* s = surface_.get();
  if (!s || !s->isActiveAndEnabled()) {
    s = NavSurface::Of(world());
    if (!s || !s->mesh) return false;
    surface_ = s;
  }
  if (s->mesh != mesh_ || !nav_) {
    mesh_ = s->mesh;
    Vec3 at = transform().position();
    nav_ = std::make_unique<NavAgent>(mesh_, mesh_->NearestPoint(at, 2.0f).value_or(at));
  }
  if (isActiveAndEnabled()) s->Join(this);
  return true;
}

void NavMeshAgent::OnEnable() {
  if (!Bind()) return;
  // Moved while switched off (a zone, a reset): walk on from where the object now is.
  if (Distance(nav_->position(), transform().position()) > 0.05f) Warp(transform().position());
}

void NavMeshAgent::OnDisable() {
  if (NavSurface* s = surface_.get()) s->Leave(this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!Bind()) return false;
  ++pathRequests_;
  // Taken to the surface first: off it, no path would be found and the walker would ask
  // again every frame.
  Vec3 goal = mesh_->NearestPoint(target, destinationReach).value_or(target);
  nav_->speed = speed;
  nav_->acceleration = acceleration;
  nav_->autoBraking = autoBraking;
  return nav_->SetDestination(goal);
}

void NavMeshAgent::ResetPath() {
  if (nav_) nav_->Stop();
}

bool NavMeshAgent::Warp(Vec3 p) {
  if (!Bind()) return false;
  auto on = mesh_->NearestPoint(p, 2.0f);
  nav_->Warp(on.value_or(p));
  transform().SetPosition(nav_->position());
  return on.has_value();
}

void NavMeshAgent::Separate() {
  NavSurface* s = surface_.get();
  if (!s) return;
  Vec3 me = nav_->position(), push;
  for (NavMeshAgent* other : s->agents()) {
    if (other == this || !other->nav_) continue;
    Vec3 d = me - other->nav_->position();
    d.y = 0;
    float gap = radius + other->radius, dist = d.Length();
    if (dist >= gap) continue;
    // Two on the same spot part along x, by the order they joined.
    Vec3 away = dist > 1e-4f ? d / dist : Vec3{this < other ? -1.0f : 1.0f, 0, 0};
    push += away * ((gap - dist) * 0.5f);
  }
  if (push.SqrLength() < 1e-8f) return;
  // Stay on the surface: a push over its edge is taken back to the nearest point.
  if (auto on = mesh_->NearestPoint(me + push, 1.0f)) nav_->Nudge(*on);
}

void NavMeshAgent::Update() {
  if (!nav_) {
    // No surface yet (the map builds it after its walkers, or has none): look again now
    // and then rather than every frame.
    double now = world().time().time;
    if (now < nextBindTry_) return;
    nextBindTry_ = now + 1.0;
    if (!Bind()) return;
  }
  float dt = world().time().deltaTime;
  if (isStopped) {
    if (nav_->hasPath()) nav_->Stop();
    return;
  }
  nav_->speed = speed;
  nav_->acceleration = acceleration;
  nav_->autoBraking = autoBraking;
  nav_->Step(dt);
  Separate();
  transform().SetPosition(nav_->position());
  Vec3 v = nav_->velocity();
  if (v.x * v.x + v.z * v.z < 0.01f || !(dt > 0)) return;
  // Turn about the vertical by at most the turn rate, the short way round.
  constexpr float kDeg = 57.2957795f;
  Vec3 f = transform().forward();
  float have = std::atan2(f.x, f.z) * kDeg, want = std::atan2(v.x, v.z) * kDeg;
  float diff = std::remainder(want - have, 360.0f), step = turnSpeed * dt;
  transform().SetRotation(Quat::Euler(0, have + std::clamp(diff, -step, step), 0));
}

}  // namespace tolvan
