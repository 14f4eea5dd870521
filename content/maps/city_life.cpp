#include "content/maps/city_life.h"

#include <memory>
#include <vector>

#include "content/maps/city.h"
#include "content/pedestrians.h"
#include "platform/runtime/object.h"
#include "traffic/traffic_lanes.h"

namespace tolvan {

void PopulateCity(World& world, Object& cityRoot) {
  if (Transform* system = cityRoot.transform().Find("TrafficSystem")) {
    auto& lanes = system->object().AddComponent<TrafficLanes>();
    lanes.graph = std::make_shared<const LaneGraph>(BuildCityLanes());
    lanes.seed = 11;
  }
  // A quarter-metre grid is fine enough for kerbs and crossings metres wide, and the
  // district-wide build then needs two thirds of the memory a fifth-metre one does.
  NavSettings nav;
  nav.cellSize = 0.3f;
  AddNavSurface(world, cityRoot, CityWalkways(), nav);
  // The scene is not live while it is built, so the groups are found under the map.
  std::vector<Object*> groups;
  std::vector<Object*> open{&cityRoot};
  while (!open.empty()) {
    Object* o = open.back();
    open.pop_back();
    if (o->tag == "PedsHolder") groups.push_back(o);
    for (Object* child : o->children()) open.push_back(child);
  }
  // A walker at each spot of each group, their looks taken in turn.
  int look = 0;
  for (Object* group : groups) {
    std::vector<Object*> spots;
    for (Object* child : group->children())
      if (child->name == "PedSpot") spots.push_back(child);
    for (Object* spot : spots) BuildPedestrian(world, *group, spot->transform().position(), look++);
  }
}

}  // namespace tolvan
