#pragma once
// The player's car in a run: the one the scene's controller spawned, looked up in the
// given world. Null before it is spawned, after it is gone, or outside a run.
#include "platform/runtime/world.h"

namespace tolvan {

Object* PlayerCar(World& w);

}  // namespace tolvan
