#pragma once
// The game's singleton pattern: a component kind with a static instance registers
// itself when created; if an instance is already alive, the newcomer destroys its
// own object (and everything on it). Long-lived kinds then mark their object to
// survive scene changes.
#include "platform/runtime/world.h"

namespace tolvan {

// True when `self` now holds the slot; false when it was a duplicate and is going.
template <class T>
bool ClaimInstance(Ref<T>& slot, T* self) {
  if (slot && slot.get() != self) {
    self->world().Destroy(self->object());
    return false;
  }
  slot = Ref<T>(self);
  return true;
}

// ClaimInstance, then survive scene changes.
template <class T>
bool ClaimLongLivedInstance(Ref<T>& slot, T* self) {
  if (!ClaimInstance(slot, self)) return false;
  self->world().DontDestroyOnLoad(self->object());
  return true;
}

}  // namespace tolvan
