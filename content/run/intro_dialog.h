#pragma once
// The dialog bar of a drift level's intro: MR.TAVO's lines for the stored level, typed
// out in the bottom cinematic bar, with a continue control that steps through them.
#include "platform/runtime/world.h"

namespace tolvan {

class TextDelay;

// Built (inside `bottomBar`, inactive with it) for the level that "levelNo" names
// (level 0's lines for a number that names no level); it types its first line each
// time the bar comes on and leaves when the intro ends.
TextDelay& BuildIntroDialog(World& w, Object& bottomBar);

}  // namespace tolvan
