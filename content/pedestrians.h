#pragma once
// Pedestrians for the free-roam maps.
//
// A pedestrian is a root object (named "Pedestrian") with a box trigger, `RagdollSwitcher`,
// a `NavMeshAgent` and `CustomAI`; below it the walking figure ("Figure": `Animator`,
// `PedestrianWalk`, `Ik`) and the inactive ragdoll ("Ragdoll"). The agents walk the
// world's `NavSurface`: put one in the map's scene with `AddNavSurface` (its walkways'
// triangles) before or after the pedestrians; agents without one stand until it appears.
#include <string>

#include "platform/nav/navigation.h"

namespace tolvan {

class World;
class Object;
class NavSurface;

// How many looks `BuildPedestrian` knows; any int is taken modulo this.
inline constexpr int kPedestrianLooks = 6;

// A pedestrian standing at world point `at`, facing +z, under `parent`. Looks differ in
// clothes, height and pace; some carry a bag (right hand on it) or a phone (left hand).
Object& BuildPedestrian(World& world, Object& parent, Vec3 at, int look);

// Builds the walkable surface from `walkways` and puts it on `holder`; null (with the
// reason in the log) when the geometry holds nothing walkable.
NavSurface* AddNavSurface(World& world, Object& holder, const NavGeometry& walkways, const NavSettings& settings = {});

}  // namespace tolvan
