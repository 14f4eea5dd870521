#pragma once
// A spawn station: spawn points for each direction of the road, from which a scene event
// asks the traffic pool for one car. The station spawns only while `CanSpawn` is on.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/world.h"
#include "platform/traffic/traffic_random.h"

namespace tolvan {

class StopperPosHolder : public Component {
 public:
  std::vector<ObjectRef> RDirection;
  std::vector<ObjectRef> ODirection;
  bool CanSpawn = false;
  uint64_t seed = 1;  // which point is chosen, read at the first spawn

  // One car at a point of that direction, each point equally likely.
  void InitRSpawn() { SpawnAtOneOf(RDirection); }
  void InitOSpawn() { SpawnAtOneOf(ODirection); }

 private:
  void SpawnAtOneOf(const std::vector<ObjectRef>& points);
  std::optional<TrafficRandom> random_;
};

}  // namespace tolvan
