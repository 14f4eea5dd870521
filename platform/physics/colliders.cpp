/*
 * Registers colliders with their world's physics while they are enabled, and reduces each shape to
 * plain values that can be compared to notice an edit.
 */
#include "platform/physics/colliders.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/runtime/world.h"

namespace tolvan {

// The search starts at the collider's own object, so the nearest enabled body wins; a disabled one
// is passed over.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Object* o = &object(); o; o = o->parent())
    for (Rigidbody* rb : o->GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() {
  if (PhysicsWorld* p = PhysicsOf(world())) p->Add(*this);
}

void Collider::OnDisable() {
  if (physics_.v) physics_.v->Remove(*this);
}

void Collider::OnDestroy() {
  if (physics_.v) physics_.v->Remove(*this);
}

detail::ShapeDesc BoxCollider::Describe() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::kBox;
  d.a = size.x * 0.5f;
  d.b = size.y * 0.5f;
  d.c = size.z * 0.5f;
  return d;
}

detail::ShapeDesc SphereCollider::Describe() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::kSphere;
  d.a = radius;
  return d;
}

detail::ShapeDesc CapsuleCollider::Describe() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::kCapsule;
  d.a = radius;
  d.b = height * 0.5f;
  // The axis travels as a number: X is 0, Y is 1, Z is 2.
  d.c = static_cast<float>(static_cast<int>(direction));
  return d;
}

detail::ShapeDesc MeshCollider::Describe() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::kMesh;
  d.mesh = mesh.get();
  // Editing a mesh in place keeps its pointer, so only the version makes the two descriptions
  // differ.
  d.meshVersion = mesh ? mesh->version : 0;
  return d;
}

}  // namespace tolvan
