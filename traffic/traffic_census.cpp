#include "traffic/traffic_census.h"

#include "platform/runtime/object.h"
#include "traffic/spawning_manager.h"
#include "traffic/traffic_driver.h"

namespace tolvan {

void TrafficWatch::Update() {
  SpawningManager* pool = GetComponent<SpawningManager>();
  const double now = world().time().time;
  std::vector<Object*> cars;
  if (pool)
    cars = pool->SpawnedCars();
  else
    for (TrafficDriver* d : world().FindObjectsOfType<TrafficDriver>()) cars.push_back(&d->object());
  std::map<const Object*, std::pair<ObjectRef, Spot>> seen;
  for (Object* car : cars) {
    if (!car->activeInHierarchy()) continue;
    const Vec3 at = car->transform().position();
    auto it = spots_.find(car);
    // Only a live entry for this very car carries over: a parked car starts afresh when
    // it comes out again, and a new car at a gone car's address is no continuation.
    Spot s{at, now};
    if (it != spots_.end() && it->second.first == car && Distance(it->second.second.at, at) < kStuckRadius)
      s = it->second.second;
    seen.emplace(car, std::make_pair(ObjectRef(car), s));
  }
  spots_ = std::move(seen);
}

float TrafficWatch::SecondsStill(const Object& car) const {
  auto it = spots_.find(&car);
  if (it == spots_.end() || it->second.first != &car) return 0;
  return static_cast<float>(world().time().time - it->second.second.since);
}

TrafficCensus CountTraffic(World& world) {
  TrafficCensus c{0, 0, 0};
  SpawningManager* pool = SpawningManager::instance.in(world);
  if (!pool) return c;
  for (const ObjectRef& car : pool->Cars)
    if (car && !car->pendingDestroy()) ++c.parked;
  const TrafficWatch* watch = pool->GetComponent<TrafficWatch>();
  for (Object* car : pool->SpawnedCars()) {
    if (!car->activeInHierarchy()) continue;
    ++c.active;
    if (watch && watch->SecondsStill(*car) >= TrafficWatch::kStuckSeconds) ++c.stuck;
  }
  return c;
}

}  // namespace tolvan
