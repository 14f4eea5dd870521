/*
 * Finds the button that stands for a control, searching the world's pedals first and its steering
 * buttons second.
 */
#include "platform/input/on_screen_button.h"

#include "platform/input/pedal_button.h"
#include "platform/input/steer_button.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/world.h"

namespace tolvan {

Object* OnScreenButtonFor(const World& world, Control c) {
  // A disabled or unpressable match does not end the search; a later one may still serve.
  for (PedalButton* p : world.FindObjectsOfType<PedalButton>())
    if (p->control() == c && p->isActiveAndEnabled() && IsPressable(p->object())) return &p->object();
  for (SteerButton* b : world.FindObjectsOfType<SteerButton>())
    if (b->control() == c && b->isActiveAndEnabled() && IsPressable(b->object())) return &b->object();
  return nullptr;
}

}  // namespace tolvan
