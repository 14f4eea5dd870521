/*
 * Turns presses into component hooks and picks the control that a name or the back key stands for.
 * Press and Release keep a count of holders per object in held_, and only a change between none
 * and one reaches SendPointer. Handlers may change or destroy anything, so targets are held by
 * reference objects and checked again after each hook.
 */
#include "platform/runtime/pointer.h"

#include <algorithm>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

void SendPointer(Object& target, PointerHook hook, Vec2 delta) {
  // A control switched off while held therefore gets no Up: Release still drops its entry, but the
  // hook ends here.
  if (!target.activeInHierarchy() || target.pendingDestroy()) return;
  World::CurrentScope scope(target.world());
  // Copy the list: a handler may add or remove components, or destroy the object.
  std::vector<Ref<Component>> comps;
  for (auto& c : target.components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    switch (hook) {
      case PointerHook::Down:
        c->OnPointerDown();
        break;
      case PointerHook::Up:
        c->OnPointerUp();
        break;
      case PointerHook::Click:
        c->OnPointerClick();
        break;
      case PointerHook::Drag:
        c->OnDrag(delta);
        break;
    }
  }
}

void Pointers::Press(Object& target) {
  std::erase_if(held_, [](const Held& h) { return !h.target; });  // presses of objects now gone
  for (auto& h : held_)
    if (h.target.get() == &target) {
      ++h.holders;
      return;
    }
  // Recorded before the hook runs, so a Down handler already sees one holder.
  held_.push_back({ObjectRef(target), 1});
  SendPointer(target, PointerHook::Down);
}

void Pointers::Release(Object* target, bool click) {
  std::erase_if(held_, [](const Held& h) { return !h.target; });
  if (!target) return;
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.target.get() == target; });
  if (it == held_.end()) return;
  // Only the last release's click counts: with two holders, a first release with click true just
  // lowers 2 to 1.
  if (--it->holders > 0) return;
  // Erased before the hooks, since a handler that presses again would invalidate the iterator.
  held_.erase(it);
  ObjectRef alive(target);  // an up handler may destroy it
  SendPointer(*target, PointerHook::Up);
  if (click && alive) SendPointer(*target, PointerHook::Click);
}

// On a control already held, the count goes 1, 2, 1 and no hook is sent.
void Pointers::Tap(Object& target) {
  ObjectRef alive(target);
  Press(target);
  if (alive) Release(&target, true);
}

void Pointers::Drag(Object& target, Vec2 delta) { SendPointer(target, PointerHook::Drag, delta); }

int Pointers::holders(const Object& target) const {
  for (auto& h : held_)
    if (h.target.get() == &target) return h.holders;
  return 0;
}

bool IsPressable(const Object& o) {
  if (!o.activeInHierarchy() || o.pendingDestroy()) return false;
  for (auto* s : o.GetComponents<Selectable>())
    if (s->interactable && s->isActiveAndEnabled()) return true;
  return false;
}

Object* FindActiveControl(const World& world, const std::string& name) {
  for (Object* o : world.FindAllByName(name))
    if (IsPressable(*o)) return o;
  return nullptr;
}

Object* FindBackControl(const World& world) {
  Object* best = nullptr;
  int bestPriority = 0;
  // Objects come in creation order: on a tie the later one wins.
  for (BackKeyControl* b : world.FindObjectsOfType<BackKeyControl>()) {
    if (!b->isActiveAndEnabled() || !IsPressable(b->object())) continue;
    // Testing best lets a lone control with priority -5 win although bestPriority starts at 0.
    if (!best || b->priority >= bestPriority) {
      best = &b->object();
      bestPriority = b->priority;
    }
  }
  return best;
}

}  // namespace tolvan
