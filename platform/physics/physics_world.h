#pragma once
// The physics system: a Bullet dynamics world stepped at the fixed rate by World.
// Contacts are collected during the steps (new pairs only) and delivered after them:
// OnCollisionEnter to both sides, OnTriggerEnter / OnTriggerExit for triggers, each to
// the collider's object and, when different, to its Rigidbody's object.
// Single thread, fixed step, creation-ordered bookkeeping: the same inputs give the
// same end state.
#include <cstdint>
#include <memory>

#include "platform/physics/colliders.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/world.h"

namespace tolvan {

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // null for static geometry
  Object* object() const { return collider ? collider->objectPtr() : nullptr; }
};

class PhysicsWorld : public FixedStepSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void Step(float dt) override;
  void DeliverEvents() override;

  // Closest hit along a ray. `ignore` skips one body (a car's own chassis); triggers
  // are skipped unless asked for.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
               const Rigidbody* ignore = nullptr, bool hitTriggers = false);

  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  // Hash of every dynamic body's pose and velocities, in creation order.
  uint64_t StateHash() const;
  uint64_t stepCount() const;
  size_t dynamicBodyCount() const;
  size_t awakeBodyCount() const;
  size_t staticColliderCount() const;
  size_t jointCount() const;  // constraints in place

  // ---- used by the components
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  void Add(Joint& j);
  void Remove(Joint& j);
  void PushVelocity(Rigidbody& b);  // game code set a velocity
  void Wake(Rigidbody& b);
  World& world() const { return world_; }

  struct Impl;

 private:
  World& world_;
  std::unique_ptr<Impl> impl_;
};

// Creates the physics world, plugs it into `world` and registers the colliders and
// bodies already there.
PhysicsWorld& InstallPhysics(World& world);
// The world's physics, or null when none is installed.
PhysicsWorld* PhysicsOf(World& world);

}  // namespace tolvan
