#pragma once
// Which on-screen control stands for a control of the input state, so every way of
// holding it (a key, a pad button, the script) presses that button too and its own
// handlers run.
#include "platform/runtime/input.h"

namespace tolvan {

class Object;
class World;

// The pressable pedal or steering button for `c`; null when none is pressable now.
Object* OnScreenButtonFor(const World& world, Control c);

}  // namespace tolvan
