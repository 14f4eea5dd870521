#pragma once
// Inside of PhysicsWorld: the Bullet objects and the records that tie them to
// components. Records live in creation order; that order is what keeps contact
// events, hashing and stepping deterministic.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/physics_world.h"

namespace tolvan {

namespace phys {

enum Group : int { kStaticG = 1, kDynamicG = 2, kKinematicG = 4, kTriggerG = 8 };
enum UserKind : int { kColliderObject = 1, kBodyObject = 2 };

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }

struct BodyRec;

// A built Bullet shape with whatever it needs kept alive.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> verts;
  std::vector<int> tris;
};

// An object's local transform as last seen, to notice moves without recomputing poses.
struct LocalSnap {
  const Object* object;
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

struct ColliderRec {
  Collider* c = nullptr;
  uint64_t serial = 0;
  bool alive = true;
  BodyRec* owner = nullptr;  // compound member or trigger that follows this body
  bool resolved = false;
  // Standalone collision object (static geometry and every trigger).
  std::unique_ptr<btCollisionObject> object;
  BuiltShape built;
  // What the shape was built from, to notice edits.
  detail::ShapeDesc desc;
  Vec3 scale;
  Pose pose;  // world pose (standalone) or pose in the owner's object space (member)
  int childIndex = -1;
  std::vector<LocalSnap> chain;  // the collider's object and its ancestors up to the pose's space
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  uint64_t serial = 0;
  bool alive = true;
  bool dirty = true;  // compound must be (re)built
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> members;  // compound children, in creation order
  Vec3 com;                           // centre of mass the body is built around
  float mass = 0;
  bool kinematic = false;
  bool gravity = true;
  Vec3 lastLocalPos;
  Quat lastLocalRot;
  bool placed = false;
  // State before the current step, for impact speeds.
  Vec3 preV, preW, preCom;
  Vec3 kinPrevPos;
  Quat kinPrevRot;
};

struct JointRec {
  Joint* j = nullptr;
  bool alive = true;
  // The bodies the constraint was built between; cleared with it.
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
};

struct PendingEvent {
  enum Kind { kCollision, kTriggerEnter, kTriggerExit } kind;
  // Side A and B: collider object and, when different, the body's object.
  ObjectRef aCol, aBody, bCol, bBody;
  std::string aName, aTag, bName, bTag;
  Vec3 point, normalOnB;  // normal points from B towards A
  float speed = 0;
};

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, 4 MB
// written at start-up; a track has tens of touching pairs, and past its pool Bullet
// allocates each one on its own.
inline btDefaultCollisionConstructionInfo CollisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

}  // namespace phys

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config{phys::CollisionPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};

  uint64_t nextSerial = 1;
  uint64_t steps = 0;
  std::vector<std::unique_ptr<phys::ColliderRec>> colliders;
  std::vector<std::unique_ptr<phys::BodyRec>> bodies;
  std::vector<std::unique_ptr<phys::JointRec>> joints;
  bool structureDirty = false;
  bool compactNeeded = false;

  // Pairs by collider serials, (lower, higher); value: trigger pair.
  std::map<std::pair<uint64_t, uint64_t>, bool> touching;
  std::vector<phys::PendingEvent> events;

  // structure
  void Resolve();
  void Compact();
  phys::BodyRec* OwnerOf(const Collider& c) const;
  void BuildStandalone(phys::ColliderRec& r);
  void DropStandalone(phys::ColliderRec& r);
  void RebuildBody(phys::BodyRec& b);
  void DropBody(phys::BodyRec& b);
  void SyncColliders();
  void SyncBodies(float dt);
  void WriteBack();
  void Recenter(phys::BodyRec& b, Vec3 newCom);
  // joints
  void SyncJoints();
  void BuildJoint(phys::JointRec& r);
  void DropJoint(phys::JointRec& r);
  void DropJointsOn(const phys::BodyRec& b);
  // contacts
  void CollectContacts();
  phys::ColliderRec* ColliderOf(const btCollisionObject* o, int index) const;
  Vec3 PointVelocity(const btCollisionObject* o, Vec3 p) const;
  void Deliver(const phys::PendingEvent& e);
};

namespace phys {
// The collider's shape, scaled, in a Bullet shape.
bool BuildShape(const detail::ShapeDesc& d, Vec3 scale, const Collider& c, BuiltShape& out);
// Pose of `o` in the space of its ancestor `top` (its own local pose chain).
Pose RelativePose(const Object& o, const Object* top);
// Pose of the collider's shape (centre applied) in world space or in `top`'s space.
Pose ShapePose(const Collider& c, const Object* top);
// Whether any transform from the collider's object up to `top` changed since `chain`
// was taken; retakes it when so.
bool ChainMoved(const Collider& c, const Object* top, std::vector<LocalSnap>& chain);
}  // namespace phys

}  // namespace tolvan
