#pragma once
// What moves in the city once its map stands: the traffic system that drives the pool's
// cars on the city's lanes, and a pedestrian at every spot of the pedestrian groups, on a
// walkable surface built from the pavements, squares and crossings.
#include "platform/runtime/world.h"

namespace tolvan {

void PopulateCity(World& world, Object& cityRoot);

}  // namespace tolvan
