/*
 * Scans the world's marker components in the order it lists them and stops at the first usable
 * one.
 */
#include "platform/input/view_key_control.h"

#include "platform/runtime/pointer.h"
#include "platform/runtime/world.h"

namespace tolvan {

Object* FindViewControl(const World& world) {
  for (ViewKeyControl* v : world.FindObjectsOfType<ViewKeyControl>())
    if (v->isActiveAndEnabled() && IsPressable(v->object())) return &v->object();
  return nullptr;
}

}  // namespace tolvan
