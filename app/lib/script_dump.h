#pragma once
// Parts of the script's `dump` line that look into the running game: the player car,
// the fill of bars and the parameters of animators.
#include "platform/runtime/json.h"
#include "platform/runtime/world.h"

namespace tolvan {

// The player's car: speed, slip, pose, gearbox, nitro, health, wheels down, last impact.
// Null when the scene has no player car.
Json DumpCar(World& world);
// {path: fill amount} of active images that fill (bars, meters).
Json DumpFills(World& world);
// {path: {"bools": {...}, "triggers": {...}}} of active animators.
Json DumpAnimators(World& world);

}  // namespace tolvan
