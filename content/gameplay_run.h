#pragma once
// The run every gameplay map shares (the car, the drift score, damage, nitro, slow motion,
// pause, results, the level manager), built after the map's own objects.
#include "platform/runtime/math.h"
#include "platform/runtime/world.h"

namespace tolvan {

struct RunMap {
  Vec2 edgeMin, edgeMax;     // walls round the map (x, z); the car is rescued past them
  bool driftLevels = false;  // the ten drift levels are set on this map
  bool isoView = false;      // the view button offers the high iso view too (open streets)
};

// Expects of the map, by name below its root: "CarPos", and where it has them
// "SlowMoZone", "SpawnPoints/SpawnPoint0".."9", "Trafficspawner", "TrafficSystem".
void BuildRun(World& w, Scene& s, const RunMap& map);

}  // namespace tolvan
