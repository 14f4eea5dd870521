/*
 * A car's handle sits in Cars while parked and in spawned_ while out; spawning and returning move
 * it across. Both calls, like the counts, first drop handles to objects gone or about to go, which
 * is why later code uses the entries untested. Picks draw on one random stream, so they depend on
 * the seed, the earlier draws and the order of Cars.
 */
#include "traffic/spawning_manager.h"

#include <algorithm>

#include "traffic/traffic_census.h"

namespace tolvan {

namespace {
void DropGone(std::vector<ObjectRef>& list) {
  std::erase_if(list, [](const ObjectRef& r) { return !r || r->pendingDestroy(); });
}
}  // namespace

void SpawningManager::Prune() {
  DropGone(Cars);
  DropGone(spawned_);
}

void SpawningManager::Awake() {
  if (ClaimLongLivedInstance(instance, this) && !GetComponent<TrafficWatch>()) object().AddComponent<TrafficWatch>();
}

std::vector<Object*> SpawningManager::SpawnedCars() {
  Prune();
  std::vector<Object*> out;
  for (const ObjectRef& r : spawned_) out.push_back(r.get());
  return out;
}

size_t SpawningManager::spawnedCount() {
  Prune();
  return spawned_.size();
}

Object* SpawningManager::SpawnFromPool(Object* position) {
  Prune();
  // Leaves before the random draw, so a failed request does not shift later picks and Below is not
  // called with zero.
  if (!position || !Pool || Pool->children().empty() || Cars.empty()) return nullptr;
  if (!random_) random_.emplace(seed);
  // Every parked car is a candidate, the last returned one included.
  size_t i = random_->Below(static_cast<uint32_t>(Cars.size()));
  Object* car = Cars[i].get();
  Cars.erase(Cars.begin() + static_cast<std::ptrdiff_t>(i));
  car->transform().SetParent(nullptr, true);
  // The world rotation: a point under a turned station faces the way the station does.
  car->transform().SetPositionAndRotation(position->transform().position(), position->transform().rotation());
  // Activated only once placed, because TrafficDriver's OnEnable looks for a lane from the
  // position and heading the car has then.
  car->SetActive(true);
  spawned_.push_back(car);
  return car;
}

bool SpawningManager::ReturnMeToPool(Object* referencedObject) {
  world().log().Write("ReturnMeToPool");
  if (!referencedObject) return false;
  Prune();
  auto out = std::find(spawned_.begin(), spawned_.end(), referencedObject);
  if (out == spawned_.end()) {
    world().log().Write("ReturnMeToPool: " + referencedObject->name + " is not out of this pool, refused");
    return false;
  }
  if (!Pool) {
    world().log().Error("ReturnMeToPool: the pool is gone, " + referencedObject->name + " stays out");
    return false;
  }
  // Removed only after the pool check, so a car that could not be parked stays listed as out.
  spawned_.erase(out);
  Transform& t = referencedObject->transform();
  t.SetPositionAndRotation(Pool->transform().position(), Pool->transform().rotation());
  t.SetParent(&Pool->transform(), true);
  Cars.push_back(referencedObject);
  referencedObject->SetActive(false);
  return true;
}

}  // namespace tolvan
