#include "platform/nav/nav_surface.h"

#include <algorithm>

#include "platform/runtime/world.h"

namespace tolvan {

NavSurface* NavSurface::Of(const World& w) { return w.FindObjectOfType<NavSurface>(); }

void NavSurface::Join(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
}

void NavSurface::Leave(NavMeshAgent* a) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}

}  // namespace tolvan
