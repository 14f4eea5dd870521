#pragma once
#include "app/lib/options.h"

namespace tolvan {

// Runs the game without window or sound, in fixed 1/60 s frames as fast as the CPU
// allows: the script if one is given, the demo lap with --demo, else until the game quits.
int RunHeadless(const AppOptions& options);

}  // namespace tolvan
