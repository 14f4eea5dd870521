/*
 * Keeps the object tree, computes world poses from it and ties objects and components to the life
 * blocks their handles share. Poses are stored relative to the parent, and each world query walks
 * up the parents afresh, so moving a parent needs no update of its children. Changes of active or
 * enabled state are recorded here first and then passed to the World to act on.
 */
#include "platform/runtime/object.h"

#include "platform/runtime/world.h"

namespace tolvan {

ObjectRef::ObjectRef(Object* o) {
  if (o) life_ = o->life();
}

Object::Object(World* w, std::string n) : name(std::move(n)), world_(w) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

// The root's scene_ answers for its whole tree; SetParent clears the field on an object that gains
// a parent.
Scene* Object::scene() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

void Object::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  world_->RefreshActive(*this);
}

std::string Object::path() const {
  if (!parent_) return name;
  return parent_->path() + "/" + name;
}

void Object::Attach(std::unique_ptr<Component> c) {
  // Both links are set before the World may wake the component, so its owner and its handles
  // already work by then.
  c->object_ = this;
  c->life_->component = c.get();
  Component& ref = *c;
  components_.push_back(std::move(c));
  // A component added to a live object wakes at once, as if authored there.
  if (activeInHierarchy_ && !pendingDestroy_) world_->ActivateComponents(*this);
  (void)ref;
}

// ---- Transform

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

size_t Transform::childCount() const { return owner_->children_.size(); }

// An index past the end throws std::out_of_range.
Transform& Transform::GetChild(size_t i) const { return owner_->children_.at(i)->transform_; }

// Follows one name per level: "Body/Wheel" finds child Body, then its child Wheel. The first of
// several children with the same name is taken, with no second try if the rest of the path fails
// there. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Object* cur = owner_;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* ch : cur->children_)
      if (!ch->pendingDestroy_ && ch->name == part) {
        next = ch;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(&cur->transform_);
}

Vec3 Transform::position() const {
  Vec3 p = localPosition;
  for (const Object* o = owner_->parent_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    // Scale, then rotate, then move: x = 1 under an unrotated parent with scale 2 at x = 5 gives 1
    // * 2 + 5 = 7.
    p = t.localRotation.Rotate({p.x * t.localScale.x, p.y * t.localScale.y, p.z * t.localScale.z}) + t.localPosition;
  }
  return p;
}

Quat Transform::rotation() const {
  Quat r = localRotation;
  // Ancestors multiply on the left, so the object's own rotation applies first.
  for (const Object* o = owner_->parent_; o; o = o->parent_) r = o->transform_.localRotation * r;
  return r;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  for (const Object* o = owner_->parent_; o; o = o->parent_)
    s = {s.x * o->transform_.localScale.x, s.y * o->transform_.localScale.y, s.z * o->transform_.localScale.z};
  return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 s = lossyScale();
  return rotation().Rotate({local.x * s.x, local.y * s.y, local.z * s.z}) + position();
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 v = rotation().Inverse().Rotate(world - position());
  // A zero scale cannot be undone, so that axis gives 0 instead of infinity or NaN.
  auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::SetPosition(Vec3 worldPosition) {
  if (Transform* p = parent())
    localPosition = p->InverseTransformPoint(worldPosition);
  else
    localPosition = worldPosition;
}

void Transform::SetRotation(Quat worldRotation) {
  if (Transform* p = parent())
    localRotation = (p->rotation().Inverse() * worldRotation).Normalized();
  else
    localRotation = worldRotation;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  Object* me = owner_;
  Object* np = newParent ? newParent->owner_ : nullptr;
  // Keeping the same parent also keeps the place among its siblings.
  if (me->parent_ == np) return;
  for (Object* a = np; a; a = a->parent_)
    if (a == me) return;  // refusing a cycle keeps the hierarchy a tree
  // Pose and scene are both found through parent_, so they are read before it changes.
  Vec3 wp = position();
  Quat wr = rotation();
  World& w = me->world();
  Scene* oldScene = me->scene();
  if (me->parent_) {
    auto& sib = me->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), me), sib.end());
  } else if (oldScene) {
    auto& roots = oldScene->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), me), roots.end());
  }
  me->parent_ = np;
  if (np) {
    np->children_.push_back(me);
    me->scene_ = nullptr;
  } else {
    // A detached object stays in the scene it was in; the active scene is used only when it had
    // none.
    Scene* target = oldScene ? oldScene : w.scenes().GetActiveScene();
    me->scene_ = target;
    if (target) target->roots.push_back(me);
  }
  // Without this the local values stand and the object shifts with its new parent. localScale is
  // left alone either way, so the world size may change.
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
  }
  // The new parent may differ in active state, so this runs once the links and pose are final.
  w.RefreshActive(*me);
}

// ---- Component

Component::~Component() { life_->component = nullptr; }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // With no owner yet, the flag alone is kept and Attach leads to the World later.
  if (!object_ || destroyed_) return;
  if (on)
    object_->world().EnableComponent(*this);
  else
    object_->world().DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy() && !object_->pendingDestroy();
}

void Component::Invoke(float delaySeconds, std::function<void()> fn, bool unscaled) {
  object_->world().ScheduleCall(*this, delaySeconds, std::move(fn), unscaled);
}

// Nothing is removed here; only the counter moves on.
void Component::CancelInvokes() { ++callEpoch_; }

void Component::StartRoutine(Routine r) { object_->world().StartRoutine(*this, std::move(r)); }

void Component::StopAllRoutines() { ++routineEpoch_; }

}  // namespace tolvan
