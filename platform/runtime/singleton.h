#pragma once
// The game's singleton pattern: a component kind with a static instance registers
// itself when created; if an instance is already alive, the newcomer destroys its
// own object (and everything on it). Long-lived kinds then mark their object to
// survive scene changes.
//
// The static `Instance` is only a key: each world keeps its own slot for it, so two
// live worlds (a test beside the game, a preview) never see each other's instances.
// Read through the static, it is the slot of the world whose code is running
// (World::current()); `in(world)` names the world outright.
#include "platform/runtime/world.h"

namespace tolvan {

template <class T>
class InstanceSlot {
 public:
  InstanceSlot() = default;
  InstanceSlot(const InstanceSlot&) = delete;
  InstanceSlot& operator=(const InstanceSlot&) = delete;

  T* in(const World& w) const { return static_cast<T*>(w.instanceIn(this)); }
  T* get() const {
    const World* w = World::current();
    return w ? in(*w) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Sets the slot of the instance's own world; null clears the current world's slot.
  InstanceSlot& operator=(T* self) {
    if (self)
      self->world().SetInstance(this, self);
    else if (World* w = World::current())
      w->SetInstance(this, nullptr);
    return *this;
  }
  InstanceSlot& operator=(const Ref<T>& self) { return *this = self.get(); }
  InstanceSlot& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }
};

// True when `self` now holds its world's slot; false when it was a duplicate and is going.
template <class T>
bool ClaimInstance(InstanceSlot<T>& slot, T* self) {
  T* held = slot.in(self->world());
  if (held && held != self) {
    self->world().Destroy(self->object());
    return false;
  }
  slot = self;
  return true;
}

// ClaimInstance, then survive scene changes.
template <class T>
bool ClaimLongLivedInstance(InstanceSlot<T>& slot, T* self) {
  if (!ClaimInstance(slot, self)) return false;
  self->world().DontDestroyOnLoad(self->object());
  return true;
}

}  // namespace tolvan
