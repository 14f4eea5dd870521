#pragma once
// `--demo`: the game plays itself. It boots, taps through the menu and the garage into
// the first drift level, lets the autopilot drive a lap, and reports the run.
#include <iosfwd>

#include "platform/runtime/world.h"

namespace tolvan {

// 0 when the lap was completed, 1 otherwise; the report goes to `out`.
int RunDemo(World& world, std::ostream& out);

}  // namespace tolvan
