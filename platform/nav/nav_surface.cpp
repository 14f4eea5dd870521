/*
 * Keeps one crowd matched to the surface's mesh and moves the agents through it. An update pushes
 * each agent's walker values into the crowd, steps it once, then lets agents that still hold an id
 * follow the result. Joining and leaving change an agent's id and the list together.
 */
#include "platform/nav/nav_surface.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/runtime/world.h"

namespace tolvan {

namespace {
constexpr float kMaxWalkerRadius = 1.0f;
}

NavSurface* NavSurface::Of(const World& w) { return w.FindObjectOfType<NavSurface>(); }

NavCrowd* NavSurface::Crowd() {
  if (mesh != crowdMesh_) {
    // Ids belong to the old crowd, so its walkers are removed while it still exists; nothing here
    // joins them to the new one.
    DropAll();
    crowd_.reset();
    crowdMesh_ = mesh;
    if (mesh) crowd_ = mesh->MakeCrowd(std::max(maxAgents, 1), kMaxWalkerRadius);
  }
  return crowd_.get();
}

bool NavSurface::Join(NavMeshAgent* a) {
  NavCrowd* crowd = Crowd();
  if (!crowd || !isActiveAndEnabled()) return false;
  Vec3 at = a->transform().position();
  Vec3 on = mesh->NearestPoint(at, 2.0f).value_or(at);
  int id = crowd->Add(on, a->walker());
  if (id < 0) {
    if (!warnedFull_) world().log().Write("navigation: the crowd is full; a walker stands");
    warnedFull_ = true;
    return false;
  }
  a->id_ = id;
  agents_.push_back(a);
  return true;
}

void NavSurface::Leave(NavMeshAgent* a) {
  auto it = std::find(agents_.begin(), agents_.end(), a);
  if (it == agents_.end()) return;
  if (crowd_) crowd_->Remove(a->id_);
  a->id_ = -1;
  agents_.erase(it);
}

void NavSurface::DropAll() {
  for (NavMeshAgent* a : agents_) {
    if (crowd_) crowd_->Remove(a->id_);
    a->id_ = -1;
  }
  agents_.clear();
}

void NavSurface::Update() {
  NavCrowd* crowd = Crowd();
  if (!crowd) return;
  float dt = world().time().deltaTime;
  // The negated test turns away NaN as well as zero.
  if (!(dt > 0)) return;
  for (NavMeshAgent* a : agents_) {
    // A copy, so the cap lasts one frame. With acceleration 4 and 0.125 m left it is sqrt(1) +
    // 0.05 = 1.05 m/s.
    NavCrowd::Walker w = a->walker();
    // Braking: no faster than lets it stop at the end of its path.
    if (a->autoBraking && crowd->HasTarget(a->id_) && !crowd->PathPending(a->id_))
      w.speed = std::min(w.speed, std::sqrt(2 * w.acceleration * crowd->RemainingDistance(a->id_)) + 0.05f);
    crowd->Update(a->id_, w);
  }
  crowd->Step(dt);
  // Followers may leave the surface (a hook switching objects off): walk a copy.
  std::vector<NavMeshAgent*> batch = agents_;
  for (NavMeshAgent* a : batch)
    if (a->id_ >= 0) a->Follow(dt);
}

void NavSurface::OnDisable() { DropAll(); }
void NavSurface::OnDestroy() { DropAll(); }

}  // namespace tolvan
