#pragma once
// The rim templates, in list order: prefabs mounted as children of a car's drawn
// wheels (local pose zero), the axle along local X.
#include <vector>

#include "platform/runtime/world.h"

namespace tolvan {

// Creates the rim templates once (later calls return the same prefabs).
std::vector<Object*> BuildRimTemplates(World& world);

}  // namespace tolvan
