#pragma once
// What a car gives off: tyre smoke that thickens with each rear tyre's slide, the idle
// exhaust, and the nitro flame at the exhausts. Every car's smoke draws on one pool per
// world, so a crowd of sliding cars costs little more than one.
#include "content/cars.h"

namespace tolvan {

void DressCarEffects(World& world, Object& car, const CarSpec& spec);

}  // namespace tolvan
