#pragma once
// The story screen: how the player came to MR.TAVO's track, typed out in the
// profile's language. Opened from the main menu; SKIP closes it at any time, OK once
// it has shown.
#include "platform/runtime/world.h"

namespace tolvan {

// A fresh screen on a canvas of its own over the current one (so the story types out
// anew each time), or the one already up; closing it removes it. Returns the screen's root.
Object& OpenStoryScreen(World& w);

}  // namespace tolvan
