#pragma once
// The game's badge, drawn in code: a car drifting out of its smoke inside an orange ring.
#include "platform/runtime/ui.h"

namespace tolvan {

// A square picture `size` pixels a side, transparent outside the ring.
PictureRef GameLogo(int size = 256);

}  // namespace tolvan
