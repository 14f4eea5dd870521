#pragma once
// The post-processing effects switch: the long-lived effects object on or off, stored in
// the profile as 1 on / 0 off ("TR_HDENC"). A new profile has them off.
#include "platform/runtime/world.h"

namespace tolvan {

// The effects object on or off; stores 1 when it ends up on, 0 when off.
void SetPostProcessing(World& w, bool on);
// The stored setting to the effects object, without storing: on only for a stored 1.
void ApplyStoredPostProcessing(World& w);
bool PostProcessingIsOn(World& w);

}  // namespace tolvan
