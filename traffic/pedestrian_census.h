#pragma once
// A count of a world's pedestrians for the automation's dump and the soak's checks.
namespace tolvan {

class World;

struct PedestrianCensus {
  int walking = 0;        // active pedestrians on their feet (walking or standing)
  int fallen = 0;         // hit and not yet brought back
  int ragdollsLying = 0;  // fallen ragdolls at rest in the world
};

PedestrianCensus CountPedestrians(World& w);

}  // namespace tolvan
