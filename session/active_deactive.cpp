/*
 * Adds each frame's time to a running clock that switches both indicators together, after Start
 * has hidden them.
 */
#include "session/active_deactive.h"

#include "platform/runtime/world.h"
#include "session/object_switch.h"

namespace tolvan {

void ACTIVEDEACTIVE::Start() { Show(false); }

void ACTIVEDEACTIVE::Update() {
  currentTime += world().time().deltaTime;
  if (currentTime > 1) Show(false);
  if (currentTime >= 2) {
    // The overshoot is dropped: 2.03 restarts at 0, not 0.03.
    currentTime = 0;
    Show(true);
  } else if (currentTime < 1) {
    Show(true);
  }
}

void ACTIVEDEACTIVE::Show(bool on) {
  SetActive(indicator1, on);
  SetActive(indicator2, on);
}

}  // namespace tolvan
