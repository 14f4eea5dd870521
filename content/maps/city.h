#pragma once
// The city district: a two-way boulevard along world z through x = 0, two side streets
// parallel to it and seven cross streets, twelve blocks between them (ten built up, two
// open squares to drift in), raised pavements, street furniture that a car scatters,
// buildings closing the edge, the start marker "CarPos", the racing line "RacingLine",
// a slow-motion zone in a square, zones along the boulevard, pedestrian spots and the
// traffic pool with its spawn stations.
#include <vector>

#include "platform/nav/navigation.h"
#include "platform/runtime/math.h"
#include "platform/runtime/world.h"
#include "platform/traffic/lane_graph.h"

namespace tolvan {

// A scene builder: fills `scene` (the scene being built, or the active one).
void BuildCity(World& world, Scene& scene);

// Visible meshes, lighting and materials of the map; the physics does not depend on them.
void DressCity(World& world, Object& mapRoot);

// The lanes traffic drives, one or two per direction on every road segment, joined at
// each crossing by short turn and straight-on lanes carrying the crossing's number.
LaneGraph BuildCityLanes();

// Where people may walk: pavement tops, the squares and the zebra crossings between them.
NavGeometry CityWalkways();

// A closed loop on the right-hand side of the roads: up the boulevard, round the east
// side street and back along the end streets, for the autopilot.
std::vector<Vec3> CityCruiseLoop();

}  // namespace tolvan
