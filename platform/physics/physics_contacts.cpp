// Contacts: new pairs are picked out of Bullet's manifolds after every step and
// delivered to components once the frame's steps are done.
#include <cmath>

#include "platform/physics/internal/physics_impl.h"

namespace tolvan {

using namespace phys;

namespace {
// Manifold points this close count as touching; Bullet keeps points a little apart too.
constexpr float kTouch = 0.01f;

// Empty when the collider sits on the body's own object, so Deliver does not notify that object
// twice for one event.
ObjectRef BodyObjectOf(const ColliderRec& r) {
  if (r.owner && r.owner->alive && &r.owner->rb->object() != &r.c->object()) return ObjectRef(r.owner->rb->object());
  return {};
}
}  // namespace

ColliderRec* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int index) const {
  if (!o) return nullptr;
  // Standalone objects carry their collider's record directly; a body carries its own record, and
  // the child index picks the member.
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodyRec*>(o->getUserPointer());
  if (b->members.empty()) return nullptr;
  if (index >= 0 && static_cast<size_t>(index) < b->members.size()) return b->members[static_cast<size_t>(index)];
  // An index outside the members, such as -1, falls back to the first one, so the contact still
  // names a collider.
  return b->members.front();
}

Vec3 PhysicsWorld::Impl::PointVelocity(const btCollisionObject* o, Vec3 p) const {
  // Anything that is not a body counts as standing still.
  if (!o || o->getUserIndex() != kBodyObject) return {};
  auto* b = static_cast<BodyRec*>(o->getUserPointer());
  if (b->kinematic)
    return FromBt(b->body->getLinearVelocity()) +
           Cross(FromBt(b->body->getAngularVelocity()), p - FromBt(b->body->getWorldTransform().getOrigin()));
  // The solver has already changed a dynamic body's velocity by now, so the values saved before
  // the step give the speed of the impact.
  return b->preV + Cross(b->preW, p - b->preCom);
}

// Compares the pairs touching now with those of the previous call. A new pair queues a collision
// or trigger enter, a trigger pair that is gone queues an exit, and a pair that goes on touching
// queues nothing.
void PhysicsWorld::Impl::CollectContacts() {
  std::map<std::pair<uint64_t, uint64_t>, bool> now;
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int pts = m->getNumContacts();
    if (pts == 0) continue;
    const btCollisionObject* A = m->getBody0();
    const btCollisionObject* B = m->getBody1();
    for (int j = 0; j < pts; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Overlap gives a negative distance, so -0.02 counts as touching and 0.015 does not.
      if (pt.getDistance() > kTouch) continue;
      ColliderRec* ca = ColliderOf(A, pt.m_index0);
      ColliderRec* cb = ColliderOf(B, pt.m_index1);
      if (!ca || !cb || ca == cb || !ca->alive || !cb->alive) continue;
      bool trigger = ca->c->isTrigger || cb->c->isTrigger;
      if (ca->c->isTrigger && cb->c->isTrigger) continue;
      // The lower serial goes first, so serials 7 and 3 give (3, 7) whichever side Bullet names
      // first.
      auto key =
          ca->serial < cb->serial ? std::make_pair(ca->serial, cb->serial) : std::make_pair(cb->serial, ca->serial);
      // The first touching point of a pair speaks for it; its other points and manifolds add
      // nothing.
      if (now.count(key)) continue;
      now[key] = trigger;
      // This comes after the pair is entered in `now`, or a lasting contact would look new again
      // on the next step.
      if (touching.count(key)) continue;
      PendingEvent e;
      e.kind = trigger ? PendingEvent::kTriggerEnter : PendingEvent::kCollision;
      e.aCol = ObjectRef(ca->c->object());
      e.aBody = BodyObjectOf(*ca);
      e.bCol = ObjectRef(cb->c->object());
      e.bBody = BodyObjectOf(*cb);
      // Names and tags are copied because delivery comes later, when the object may be gone.
      e.aName = ca->c->object().name;
      e.aTag = ca->c->object().tag;
      e.bName = cb->c->object().name;
      e.bTag = cb->c->object().tag;
      e.point = FromBt(pt.getPositionWorldOnB());
      e.normalOnB = FromBt(pt.m_normalWorldOnB);
      Vec3 rel = PointVelocity(A, e.point) - PointVelocity(B, e.point);
      // The whole relative velocity at the contact, not only its normal part: a glancing
      // scrape along a wall at speed is a hard hit too.
      e.speed = rel.Length();
      events.push_back(std::move(e));
    }
  }
  // Trigger pairs that stopped touching leave.
  for (auto& [key, trigger] : touching) {
    // Only trigger pairs report their end; other pairs just drop out of the set.
    if (!trigger || now.count(key)) continue;
    ColliderRec* ra = nullptr;
    ColliderRec* rb = nullptr;
    for (auto& c : colliders) {
      if (c->serial == key.first) ra = c.get();
      if (c->serial == key.second) rb = c.get();
    }
    // A collider removed in the meantime has no live record, so its pairs end without an exit
    // event.
    if (!ra || !rb || !ra->alive || !rb->alive) continue;
    PendingEvent e;
    e.kind = PendingEvent::kTriggerExit;
    e.aCol = ObjectRef(ra->c->object());
    e.aBody = BodyObjectOf(*ra);
    e.bCol = ObjectRef(rb->c->object());
    e.bBody = BodyObjectOf(*rb);
    e.aName = ra->c->object().name;
    e.bName = rb->c->object().name;
    events.push_back(std::move(e));
  }
  touching.swap(now);
}

namespace {
// Runs `fn` on every live, enabled component of `target`, on a snapshot of the list
// since a handler may add or remove components.
template <class Fn>
void Notify(const ObjectRef& target, Fn fn) {
  // Checked for every call, since an earlier handler in the batch may have destroyed the target or
  // switched it off.
  Object* o = target.get();
  if (!o || o->pendingDestroy() || !o->activeInHierarchy()) return;
  std::vector<Ref<Component>> comps;
  comps.reserve(o->components().size());
  // References instead of raw pointers let each component be looked up again just before its turn.
  for (auto& c : o->components()) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*c);
}
}  // namespace

void PhysicsWorld::Impl::Deliver(const PendingEvent& e) {
  if (e.kind == PendingEvent::kCollision) {
    Collision toA{e.bCol, e.bName, e.bTag, e.speed, e.point, e.normalOnB};
    // `normalOnB` points towards A, so it is flipped here: each side receives a normal pointing
    // towards itself.
    Collision toB{e.aCol, e.aName, e.aTag, e.speed, e.point, -e.normalOnB};
    auto hitA = [&](Component& c) { c.OnCollisionEnter(toA); };
    auto hitB = [&](Component& c) { c.OnCollisionEnter(toB); };
    Notify(e.aCol, hitA);
    if (e.aBody) Notify(e.aBody, hitA);
    Notify(e.bCol, hitB);
    if (e.bBody) Notify(e.bBody, hitB);
    return;
  }
  bool enter = e.kind == PendingEvent::kTriggerEnter;
  auto send = [enter](const ObjectRef& target, const ObjectRef& otherRef) {
    // Looked up anew for each send: once a handler has destroyed the other object, the remaining
    // trigger calls are dropped. Collisions still go out, as they carry a reference and a copied
    // name.
    Object* other = otherRef.get();
    if (!other) return;
    Notify(target, [&](Component& c) {
      if (enter)
        c.OnTriggerEnter(*other);
      else
        c.OnTriggerExit(*other);
    });
  };
  send(e.aCol, e.bCol);
  if (e.aBody) send(e.aBody, e.bCol);
  send(e.bCol, e.aCol);
  if (e.bBody) send(e.bBody, e.aCol);
}

void PhysicsWorld::DeliverEvents() {
  std::vector<phys::PendingEvent> batch;
  // Emptying the queue first keeps this loop's batch unchanged if a handler causes new events;
  // those wait for the next call.
  batch.swap(impl_->events);
  for (const auto& e : batch) impl_->Deliver(e);
}

}  // namespace tolvan
