#pragma once
// `--demo`: the game plays itself. It boots, taps through the menu and the garage into
// the first drift level, lets the autopilot play it to its finish, and reports the run.
#include <iosfwd>

#include "platform/runtime/world.h"

namespace tolvan {

// 0 when the level was completed, 1 otherwise; the report goes to `out`.
int RunDemo(World& world, std::ostream& out);

}  // namespace tolvan
