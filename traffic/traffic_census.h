#pragma once
// A count of the pool's traffic for a soak or a script to watch: cars out on the road,
// cars parked, and cars out that have stood still too long. A car counts as stuck once
// it has stayed within kStuckRadius of one spot for kStuckSeconds of game time, whatever
// drives it; a car just spawned, or moved by a zone, starts its watch afresh.
#include <map>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/world.h"

namespace tolvan {

struct TrafficCensus {
  int active, parked, stuck;
};

// Zeros where the world has no traffic pool.
TrafficCensus CountTraffic(World& world);

// Watches the cars out of the pool it sits beside (the SpawningManager puts it on its
// own object), or with no pool there every car that drives itself: for each, the spot it
// last moved a metre from and when it got there. The one clock of a car's standstill.
class TrafficWatch : public Component {
 public:
  static constexpr float kStuckRadius = 1.0f;    // metres
  static constexpr float kStuckSeconds = 30.0f;  // of game time

  void Update() override;
  // Game seconds the car has kept within kStuckRadius of one spot; 0 for a car not watched.
  float SecondsStill(const Object& car) const;

 private:
  struct Spot {
    Vec3 at;
    double since;
  };
  std::map<const Object*, std::pair<ObjectRef, Spot>> spots_;
};

}  // namespace tolvan
