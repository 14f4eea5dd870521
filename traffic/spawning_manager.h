#pragma once
// The free mode's traffic pool: a fixed set of cars parked, inactive, under `Pool`, taken
// to a spawn point when a scene event asks and parked again when it hands one back. No car
// is created or destroyed while driving; spawning and parking only move, re-parent and
// (de)activate. One manager lives for the application run, with its pool.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/singleton.h"
#include "platform/traffic/traffic_random.h"

namespace tolvan {

class SpawningManager : public Component {
 public:
  static inline InstanceSlot<SpawningManager> instance;

  // Parked cars in order: returns append, a spawn removes one and keeps the rest in order.
  std::vector<ObjectRef> Cars;
  ObjectRef Pool;     // parked cars are its children, at its placement
  uint64_t seed = 1;  // the pick's random stream, read at the first spawn

  // The live manager also keeps the watch the traffic census reads (traffic_census.h).
  void Awake() override;

  // Takes a parked car, any of them equally likely, to the spawn point's world position
  // and rotation and activates it. The car, or null when nothing is parked or the point is gone.
  Object* SpawnFromPool(Object* position);
  // Parks a car this pool spawned and has not had back; anything else is refused and
  // logged, so a stray object never joins the pool and a car is never parked twice.
  // True when the car was parked.
  bool ReturnMeToPool(Object* referencedObject);

  size_t spawnedCount();               // cars out of the pool that still exist
  std::vector<Object*> SpawnedCars();  // those cars, in the order they went out

 private:
  // Drops handles to cars that are gone, as when the scene holding them unloads.
  void Prune();
  std::vector<ObjectRef> spawned_;
  std::optional<TrafficRandom> random_;
};

}  // namespace tolvan
