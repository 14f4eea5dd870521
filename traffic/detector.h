#pragma once
// A zone along the road. When the player drives in, traffic left far behind is taken to
// the zone's spawn points ahead, one car a point, and the pedestrian group of this stretch
// is switched on in place of the others.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/world.h"
#include "platform/traffic/traffic_random.h"

namespace tolvan {

class Detector : public Component {
 public:
  // A car at exactly this distance from the player counts as near and stays.
  static constexpr float kFarDistance = 100.0f;
  // A point with a car (or the player) this close is taken and skipped for this entry.
  static constexpr float kOccupiedRadius = 4.0f;
  // A point the main camera looks at within this range is skipped too: a car must not
  // appear out of nothing in front of the player. Past it the fog hides the pop.
  static constexpr float kViewRange = 160.0f;

  ObjectRef Player;
  std::vector<ObjectRef> Spawners;        // points free to take a car
  std::vector<ObjectRef> SpawnersBuffer;  // points used on this entry, given back after it
  ObjectRef CurrentPedsHolder;
  uint64_t seed = 1;  // which free point a car goes to, read at the first entry

  void OnTriggerEnter(Object& other) override;

 private:
  void RecycleFarTraffic();
  void SwitchPedestrians();
  std::optional<TrafficRandom> random_;
};

}  // namespace tolvan
