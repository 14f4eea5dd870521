#pragma once
// The walkable surface of a world's map, as a component on one object of its scene. The
// map builds the mesh once when it loads and puts it here; every agent of that world walks
// it, and the surface keeps the list of agents so they can keep apart from each other.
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
  NavSurface(const NavSurface& o) : Component(o), mesh(o.mesh) {}
  std::shared_ptr<const NavMesh> mesh;

  // The active surface of the world, or null.
  static NavSurface* Of(const World& w);
  // The agents enabled on this surface, in the order they were enabled.
  const std::vector<NavMeshAgent*>& agents() const { return agents_; }

 private:
  friend class NavMeshAgent;
  void Join(NavMeshAgent* a);
  void Leave(NavMeshAgent* a);
  std::vector<NavMeshAgent*> agents_;
};

}  // namespace tolvan
