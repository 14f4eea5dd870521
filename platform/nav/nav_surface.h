#pragma once
// The walkable surface of a world's map, as a component on one object of its scene. The
// map builds the mesh once when it loads and puts it here; every agent of that world walks
// it. The surface holds the agents' crowd and steps it once a frame in its update, moving
// each agent's object, so walkers steer round each other.
#include <memory>
#include <vector>

#include "platform/nav/navigation.h"
#include "platform/runtime/component.h"

namespace tolvan {

class World;
class NavMeshAgent;

class NavSurface : public Component {
 public:
  NavSurface() = default;
  // A copy shares the mesh; agents join it on their own.
  NavSurface(const NavSurface& o) : Component(o), mesh(o.mesh), maxAgents(o.maxAgents) {}

  std::shared_ptr<const NavMesh> mesh;
  // Walkers the crowd takes; one more stands where it is (with a log line).
  int maxAgents = 256;

  // The active surface of the world, or null.
  static NavSurface* Of(const World& w);
  // The agents walking on this surface, in the order they joined.
  const std::vector<NavMeshAgent*>& agents() const { return agents_; }

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavMeshAgent;
  // The crowd for the current mesh, made (or remade, dropping every walker) when it changed.
  NavCrowd* Crowd();
  bool Join(NavMeshAgent* a);
  void Leave(NavMeshAgent* a);
  void DropAll();
  std::vector<NavMeshAgent*> agents_;
  std::shared_ptr<const NavMesh> crowdMesh_;  // declared first: outlives the crowd on it
  std::unique_ptr<NavCrowd> crowd_;
  bool warnedFull_ = false;
};

}  // namespace tolvan
