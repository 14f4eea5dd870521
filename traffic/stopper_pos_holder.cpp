#include "traffic/stopper_pos_holder.h"

#include "traffic/spawning_manager.h"

namespace tolvan {

void StopperPosHolder::SpawnAtOneOf(const std::vector<ObjectRef>& points) {
  if (!CanSpawn) return;
  SpawningManager* manager = SpawningManager::instance.in(world());
  if (!manager) return;
  // A point whose object is gone is no candidate.
  std::vector<Object*> live;
  for (const ObjectRef& p : points)
    if (p) live.push_back(p.get());
  if (live.empty()) return;
  if (!random_) random_.emplace(seed);
  manager->SpawnFromPool(live[random_->Below(static_cast<uint32_t>(live.size()))]);
}

}  // namespace tolvan
