// The physics world: registration of colliders and bodies, building their Bullet
// counterparts, the fixed step and the pose sync with the objects.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/internal/physics_impl.h"

namespace tolvan {

using namespace phys;

namespace {
// Keeps a Bullet world in step with the game's colliders, rigidbodies and objects. Add and Remove
// edit record lists and raise flags, while shapes and bodies are built later, inside Step. There
// Resolve gives each collider to the nearest registered body above it or to a Bullet object of its
// own, SyncColliders rebuilds what changed, SyncBodies pushes poses, settings and forces in,
// Bullet steps, and WriteBack copies the results out. Components reach their records through
// record_, which is null while they are not registered. Removed records are first marked dead and
// later freed by Compact.
bool SamePose(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }

Pose WorldPose(const Object& o) { return {o.transform().position(), o.transform().rotation()}; }

// Body frame (at the centre of mass) from the object's pose.
btTransform BodyFrame(const Pose& objectPose, Vec3 com) {
  // An object at (0, 1, 0) turned 90 degrees about Z, with its centre of mass at local (1, 0, 0),
  // gives a body origin of (0, 2, 0). WriteBack undoes exactly this offset.
  return btTransform(ToBt(objectPose.rotation), ToBt(objectPose.position + objectPose.rotation.Rotate(com)));
}
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  dyn.setGravity(btVector3(0, -9.81f, 0));
  // Fixed solver order and no randomisation: the same inputs give the same steps.
  dyn.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
}

// Joints go before bodies because a constraint refers to the bodies it holds. Clearing the
// components' pointers means that a later lookup through record_ finds null instead of a freed
// record.
PhysicsWorld::Impl::~Impl() {
  for (auto& j : joints)
    if (j->alive) {
      DropJoint(*j);
      j->j->physics_.v = nullptr;
      j->j->record_.v = nullptr;
    }
  for (auto& b : bodies)
    if (b->alive) {
      DropBody(*b);
      b->rb->physics_.v = nullptr;
      b->rb->record_.v = nullptr;
    }
  for (auto& c : colliders)
    if (c->alive) {
      DropStandalone(*c);
      c->c->physics_.v = nullptr;
      c->c->record_.v = nullptr;
    }
}

// ---- registration

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Add(Collider& c) {
  if (c.record_.v) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->c = &c;
  rec->serial = impl_->nextSerial++;
  c.physics_.v = this;
  c.record_.v = rec.get();
  impl_->colliders.push_back(std::move(rec));
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
  auto* rec = static_cast<ColliderRec*>(c.record_.v);
  c.physics_.v = nullptr;
  c.record_.v = nullptr;
  if (!rec) return;
  rec->alive = false;
  impl_->DropStandalone(*rec);
  // The body's compound still points at this shape, so the body has to be rebuilt before Compact
  // frees the record.
  if (rec->owner && rec->childIndex >= 0) rec->owner->dirty = true;
  // Forget its contacts: enabling it again starts fresh pairs.
  for (auto it = impl_->touching.begin(); it != impl_->touching.end();)
    it =
        (it->first.first == rec->serial || it->first.second == rec->serial) ? impl_->touching.erase(it) : std::next(it);
  impl_->structureDirty = true;
  impl_->compactNeeded = true;
}

void PhysicsWorld::Add(Rigidbody& b) {
  if (b.record_.v) return;
  auto rec = std::make_unique<BodyRec>();
  rec->rb = &b;
  rec->serial = impl_->nextSerial++;
  b.physics_.v = this;
  b.record_.v = rec.get();
  impl_->bodies.push_back(std::move(rec));
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& b) {
  auto* rec = static_cast<BodyRec*>(b.record_.v);
  b.physics_.v = nullptr;
  b.record_.v = nullptr;
  if (!rec) return;
  rec->alive = false;
  impl_->DropBody(*rec);
  // The colliders must let go of the record before Compact frees it. Clearing resolved makes the
  // next Resolve place them again, under a body higher up or on their own.
  for (auto& c : impl_->colliders)
    if (c->owner == rec) {
      c->owner = nullptr;
      c->childIndex = -1;
      c->resolved = false;
    }
  impl_->structureDirty = true;
  impl_->compactNeeded = true;
}

void PhysicsWorld::PushVelocity(Rigidbody& b) {
  auto* rec = static_cast<BodyRec*>(b.record_.v);
  // Without a Bullet body the value simply stays in the component, and RebuildBody applies it once
  // the body is built. A kinematic body follows its object instead, so a pushed velocity is
  // ignored.
  if (!rec || !rec->body || rec->kinematic) return;
  rec->body->setLinearVelocity(ToBt(b.velocity_.v));
  rec->body->setAngularVelocity(ToBt(b.angularVelocity_.v));
  rec->body->activate(true);
  b.sleeping_.v = false;
}

void PhysicsWorld::Wake(Rigidbody& b) {
  auto* rec = static_cast<BodyRec*>(b.record_.v);
  if (rec && rec->body) rec->body->activate(true);
  b.sleeping_.v = false;
}

// ---- structure

BodyRec* PhysicsWorld::Impl::OwnerOf(const Collider& c) const {
  for (const Object* o = &c.object(); o; o = o->parent())
    for (Rigidbody* rb : o->GetComponents<Rigidbody>())
      if (auto* rec = static_cast<BodyRec*>(rb->record_.v); rec && rec->alive) return rec;
  return nullptr;
}

void PhysicsWorld::Impl::DropStandalone(ColliderRec& r) {
  if (r.object) {
    dyn.removeCollisionObject(r.object.get());
    r.object.reset();
  }
  // The shape may still sit in a compound until that body is rebuilt; keep it alive
  // until Compact.
}

void PhysicsWorld::Impl::BuildStandalone(ColliderRec& r) {
  // The old collision object points at the old shape, so it has to leave the world before built is
  // reset.
  DropStandalone(r);
  r.built = BuiltShape{};
  // Description, scale and pose are stored even if the build then fails, so SyncColliders does not
  // retry a bad shape until its description or scale changes.
  r.desc = r.c->Describe();
  r.scale = r.c->object().transform().lossyScale();
  r.pose = ShapePose(*r.c, nullptr);
  if (!BuildShape(r.desc, r.scale, *r.c, r.built)) return;
  r.object = std::make_unique<btCollisionObject>();
  r.object->setCollisionShape(r.built.shape.get());
  r.object->setWorldTransform(ToBt(r.pose));
  r.object->setUserPointer(&r);
  r.object->setUserIndex(kColliderObject);
  r.object->setFriction(r.c->friction);
  r.object->setRestitution(r.c->bounciness);
  int group = kStaticG, mask = kDynamicG | kTriggerG;
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (r.c->isTrigger) {
    // A trigger riding on a body also sees static geometry; a fixed one only things that move.
    group = kTriggerG;
    mask = kDynamicG | kKinematicG | (r.owner ? kStaticG : 0);
    flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (r.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
  }
  r.object->setCollisionFlags(flags);
  if (r.owner) r.object->setActivationState(DISABLE_DEACTIVATION);
  dyn.addCollisionObject(r.object.get(), group, mask);
}

void PhysicsWorld::Impl::DropBody(BodyRec& b) {
  // A constraint must never outlive a body it holds.
  DropJointsOn(b);
  if (b.body) {
    dyn.removeRigidBody(b.body.get());
    b.body.reset();
  }
  b.compound.reset();
}

void PhysicsWorld::Impl::Resolve() {
  structureDirty = false;
  // Member lists are refilled below in collider order, while the childIndex of unchanged members
  // stays as the last RebuildBody set it.
  for (auto& b : bodies) b->members.clear();
  for (auto& rp : colliders) {
    ColliderRec& r = *rp;
    if (!r.alive) continue;
    BodyRec* owner = OwnerOf(*r.c);
    bool member = owner && !r.c->isTrigger;
    bool wasMember = r.resolved && r.childIndex >= 0;
    // A collider is placed again when it is new, has another owner, switches between compound
    // member and standalone, or has a trigger flag that no longer matches its Bullet object. The
    // others keep their shapes.
    bool changed = !r.resolved || owner != r.owner || member != wasMember ||
                   (r.object && r.c->isTrigger !=
                                    ((r.object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0));
    if (changed) {
      // The body that loses the collider needs a rebuild too, since its compound still holds the
      // shape.
      if (wasMember && r.owner) r.owner->dirty = true;
      r.owner = owner;
      r.resolved = true;
      if (member) {
        DropStandalone(r);
        r.childIndex = 0;  // placed by RebuildBody
        owner->dirty = true;
      } else {
        r.childIndex = -1;
        BuildStandalone(r);
      }
    }
    if (member) owner->members.push_back(&r);
  }
}

// Replaces the Bullet body and its compound from the component's current settings and the member
// list that Resolve filled. DropBody also drops the joints on it, so SyncJoints has to run
// afterwards in the same step. Velocities carry over because they are read back from the
// component.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
  b.dirty = false;
  Rigidbody& rb = *b.rb;
  Object& obj = rb.object();
  Pose objPose = WorldPose(obj);
  DropBody(b);
  b.com = rb.centerOfMass;
  b.kinematic = rb.isKinematic;
  b.gravity = rb.useGravity;
  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
  float friction = 0.6f, bounciness = 0;
  bool first = true;
  int index = 0;
  for (ColliderRec* m : b.members) {
    m->desc = m->c->Describe();
    m->scale = m->c->object().transform().lossyScale();
    m->pose = ShapePose(*m->c, &obj);
    // Stays at -1 if the collider is skipped or its shape cannot be built, and the erase after the
    // loop then drops it from the members.
    m->childIndex = -1;
    if (m->desc.kind == detail::ShapeDesc::kMesh && !b.kinematic) {
      owner.world().log().Error("MeshCollider on " + m->c->object().path() +
                                " sits under a moving Rigidbody and is skipped");
      continue;
    }
    m->built = BuiltShape{};
    if (!BuildShape(m->desc, m->scale, *m->c, m->built)) continue;
    // Bullet puts a body's origin at its centre of mass, so children are placed relative to com,
    // not to the object's origin.
    btTransform local(ToBt(m->pose.rotation), ToBt(m->pose.position - b.com));
    b.compound->addChildShape(local, m->built.shape.get());
    m->childIndex = index++;
    // A Bullet body has one friction and one restitution, so the first collider that gets built
    // decides them for the whole body.
    if (first) {
      friction = m->c->friction;
      bounciness = m->c->bounciness;
      first = false;
    }
  }
  // Keep the member list index-aligned with the compound's children.
  b.members.erase(std::remove_if(b.members.begin(), b.members.end(), [](ColliderRec* m) { return m->childIndex < 0; }),
                  b.members.end());
  bool empty = b.members.empty();
  if (empty) {
    // A body without shapes still moves; it just touches nothing.
    static btSphereShape placeholder(0.05f);
    b.compound->addChildShape(btTransform::getIdentity(), &placeholder);
  }
  // Bullet treats mass 0 as immovable, which suits a kinematic body. A dynamic one is held at
  // 0.0001 or more so that it stays movable.
  b.mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) {
    if (rb.inertiaTensor.SqrLength() > 0)
      inertia = ToBt(rb.inertiaTensor);
    else
      b.compound->calculateLocalInertia(b.mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo ci(b.mass, nullptr, b.compound.get(), inertia);
  ci.m_friction = friction;
  ci.m_restitution = bounciness;
  ci.m_startWorldTransform = BodyFrame(objPose, b.com);
  b.body = std::make_unique<btRigidBody>(ci);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kBodyObject);
  // Without this flag Bullet would overwrite the body's gravity with the world's when the body is
  // added, and again on a world gravity change, which would defeat useGravity.
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  int group = kDynamicG, mask = kStaticG | kDynamicG | kKinematicG | kTriggerG;
  if (b.kinematic) {
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.body->setActivationState(DISABLE_DEACTIVATION);
    group = kKinematicG;
    mask = kDynamicG | kTriggerG;
  } else if (!rb.canSleep) {
    b.body->setActivationState(DISABLE_DEACTIVATION);
  }
  if (empty) mask = 0;
  dyn.addRigidBody(b.body.get(), group, mask);
  b.body->setGravity(b.gravity ? dyn.getGravity() : btVector3(0, 0, 0));
  if (!b.kinematic) {
    b.body->setLinearVelocity(ToBt(rb.velocity_.v));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_.v));
    // Fast bodies sweep a sphere so they cannot pass through thin barriers in one step.
    btVector3 lo, hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = (hi - lo) * 0.5f;
    // The thinnest half extent sets the limit. Half extents of 0.5, 0.05 and 0.5 give a motion
    // threshold of 0.05 per step and a swept radius of 0.04; very thin shapes are held at 0.02.
    float minExt = std::max(0.02f, std::min({ext.x(), ext.y(), ext.z()}));
    b.body->setCcdMotionThreshold(minExt);
    b.body->setCcdSweptSphereRadius(minExt * 0.8f);
  }
  b.lastLocalPos = obj.transform().localPosition;
  b.lastLocalRot = obj.transform().localRotation;
  b.placed = true;
}

// Moves the centre of mass without a rebuild, so joints and contacts stay and the object keeps its
// place. The body origin shifts by the rotated difference and the children shift back by the same
// amount. With a spin of 2 rad/s about Y and a shift of 0.5 along X, the linear velocity gains -1
// along Z.
void PhysicsWorld::Impl::Recenter(BodyRec& b, Vec3 newCom) {
  btTransform x = b.body->getWorldTransform();
  Quat r = FromBt(x.getRotation());
  Vec3 shift = r.Rotate(newCom - b.com);
  btVector3 w = b.body->getAngularVelocity();
  // The point that becomes the new centre already moves with the body's spin.
  b.body->setLinearVelocity(b.body->getLinearVelocity() + w.cross(ToBt(shift)));
  x.setOrigin(x.getOrigin() + ToBt(shift));
  b.body->setWorldTransform(x);
  b.body->setInterpolationWorldTransform(x);
  for (ColliderRec* m : b.members)
    if (m->childIndex >= 0 && m->childIndex < b.compound->getNumChildShapes())
      b.compound->updateChildTransform(m->childIndex,
                                       btTransform(ToBt(m->pose.rotation), ToBt(m->pose.position - newCom)), false);
  b.compound->recalculateLocalAabb();
  b.com = newCom;
  // A tensor given by the game is kept as it is; only a computed one depends on where the children
  // sit around the centre.
  if (b.rb->inertiaTensor.SqrLength() == 0 && !b.kinematic) {
    btVector3 inertia;
    b.compound->calculateLocalInertia(b.mass, inertia);
    b.body->setMassProps(b.mass, inertia);
    b.body->updateInertiaTensor();
  }
  dyn.updateSingleAabb(b.body.get());
}

void PhysicsWorld::Impl::SyncColliders() {
  for (auto& rp : colliders) {
    ColliderRec& r = *rp;
    if (!r.alive) continue;
    bool member = r.owner && r.childIndex >= 0;
    bool trigger = r.object && (r.object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A collider whose shape could not be built has neither an object nor a place in a compound.
    // Without the second test, such a trigger would request a Resolve on every step.
    if (r.c->isTrigger != trigger && (r.object || member)) {
      structureDirty = true;
      continue;
    }
    const Object* top = member ? &r.owner->rb->object() : nullptr;
    detail::ShapeDesc d = r.c->Describe();
    bool moved = ChainMoved(*r.c, top, r.chain);
    if (d == r.desc && !moved) continue;  // the common case: nothing to look at
    Vec3 s = r.c->object().transform().lossyScale();
    Pose p = ShapePose(*r.c, top);
    if (member) {
      // Only marks the body, so several changed members cost one rebuild at the end of this
      // method. A chain that changed but leads to the same pose costs none.
      if (!(d == r.desc) || !(s == r.scale) || !SamePose(p, r.pose)) r.owner->dirty = true;
      continue;
    }
    if (!(d == r.desc) || !(s == r.scale)) {
      BuildStandalone(r);
    } else if (r.object && !SamePose(p, r.pose)) {
      r.pose = p;
      r.object->setWorldTransform(ToBt(p));
      dyn.updateSingleAabb(r.object.get());
    }
  }
  if (structureDirty) Resolve();
  for (auto& b : bodies)
    if (b->alive && (b->dirty || !b->body)) RebuildBody(*b);
}

void PhysicsWorld::Impl::SyncBodies(float dt) {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (!b.alive || !b.body) continue;
    Rigidbody& rb = *b.rb;
    // Mass, collision group and flags all depend on this setting, hence the full rebuild. It
    // replaces the Bullet body, so the reference to it may only be taken afterwards. A body turned
    // dynamic starts with the velocity it last had as a kinematic one.
    if (rb.isKinematic != b.kinematic) RebuildBody(b);
    Transform& t = rb.object().transform();
    btRigidBody& body = *b.body;
    if (b.kinematic) {
      Pose p = WorldPose(rb.object());
      if (!(rb.centerOfMass == b.com)) b.com = rb.centerOfMass;
      body.setWorldTransform(BodyFrame(p, b.com));
      dyn.updateSingleAabb(&body);
    } else {
      if (!(t.localPosition == b.lastLocalPos) || !(t.localRotation == b.lastLocalRot)) {
        // Game code moved the object: the body follows (keeping its velocity).
        btTransform x = BodyFrame(WorldPose(rb.object()), b.com);
        body.setWorldTransform(x);
        body.setInterpolationWorldTransform(x);
        body.activate(true);
        dyn.updateSingleAabb(&body);
        b.lastLocalPos = t.localPosition;
        b.lastLocalRot = t.localRotation;
      }
      if (!(rb.centerOfMass == b.com)) Recenter(b, rb.centerOfMass);
      // The clamp must match the one in RebuildBody. Otherwise a mass of 0 would differ from
      // b.mass on every step and the inertia would be recomputed each time.
      float m = std::max(rb.mass, 1e-4f);
      if (m != b.mass) {
        btVector3 inertia = ToBt(rb.inertiaTensor);
        if (rb.inertiaTensor.SqrLength() == 0) b.compound->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
        body.updateInertiaTensor();
        b.mass = m;
      }
      if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        body.setGravity(b.gravity ? dyn.getGravity() : btVector3(0, 0, 0));
      }
      Vec3 f = rb.force_.v, tq = rb.torque_.v;
      // A non-finite push (a division gone wrong in game code) would poison the body for good.
      if (!std::isfinite(f.SqrLength()) || !std::isfinite(tq.SqrLength())) f = tq = {};
      if (f.SqrLength() > 0 || tq.SqrLength() > 0) {
        body.applyCentralForce(ToBt(f));
        body.applyTorque(ToBt(tq));
        body.activate(true);
      }
      // Drag as a velocity fraction per second, stable for any value.
      if (rb.drag > 0) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + rb.drag * dt)));
      // An angularDrag of 1 at a dt of 0.02 multiplies the spin by 1 / 1.02, about 0.98. Even a
      // huge drag only brings the factor near 0 and cannot reverse the spin.
      if (rb.angularDrag > 0)
        body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag * dt)));
    }
    // Pushes last for one step. They are cleared for kinematic bodies too, or they would pile up
    // and all act at once when the body turns dynamic.
    rb.force_.v = {};
    rb.torque_.v = {};
    // Taken after the edits above and before stepSimulation, so these hold the motion from before
    // the solver changes it.
    b.preV = FromBt(body.getLinearVelocity());
    b.preW = FromBt(body.getAngularVelocity());
    b.preCom = FromBt(body.getWorldTransform().getOrigin());
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (!b.alive || !b.body) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
      // Bullet derives a kinematic body's velocity from how far its transform moved over the step.
      // The pose is not written back, because the object drives the body here.
      rb.velocity_.v = FromBt(body.getLinearVelocity());
      rb.angularVelocity_.v = FromBt(body.getAngularVelocity());
      continue;
    }
    btVector3 w = body.getAngularVelocity();
    float wl = w.length();
    // Scales the length and keeps the axis: a spin of 14 with a limit of 7 is halved. It comes
    // before the velocities are copied out, so the component sees the limited value.
    if (wl > rb.maxAngularVelocity && wl > 0) body.setAngularVelocity(w * (rb.maxAngularVelocity / wl));
    const btTransform& x = body.getWorldTransform();
    Quat r = FromBt(x.getRotation()).Normalized();
    Vec3 origin = FromBt(x.getOrigin()) - r.Rotate(b.com);
    Transform& t = rb.object().transform();
    t.SetPosition(origin);
    t.SetRotation(r);
    // Read back from the transform rather than taken from the values just set, since SyncBodies
    // compares exactly and a rounding difference would look like a move by game code.
    b.lastLocalPos = t.localPosition;
    b.lastLocalRot = t.localRotation;
    rb.velocity_.v = FromBt(body.getLinearVelocity());
    rb.angularVelocity_.v = FromBt(body.getAngularVelocity());
    rb.sleeping_.v = !body.isActive();
  }
}

// Frees dead records along with the shapes they own, so no compound may still use them. The lists
// hold pointers, so surviving records keep their addresses, and their order does not change.
void PhysicsWorld::Impl::Compact() {
  compactNeeded = false;
  colliders.erase(std::remove_if(colliders.begin(), colliders.end(), [](auto& c) { return !c->alive; }),
                  colliders.end());
  bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](auto& b) { return !b->alive; }), bodies.end());
  joints.erase(std::remove_if(joints.begin(), joints.end(), [](auto& j) { return !j->alive; }), joints.end());
}

// ---- the step

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  // The order matters. Owners have to be settled before SyncColliders compares poses against them,
  // and Compact has to wait until SyncColliders has rebuilt the bodies that lost a collider.
  if (m.structureDirty) m.Resolve();
  m.SyncColliders();
  if (m.compactNeeded) m.Compact();
  m.SyncBodies(dt);
  // After the bodies, since a body rebuilt there has just dropped its joints.
  m.SyncJoints();
  // With 0 substeps allowed Bullet takes one step of exactly dt, without saving up time or
  // interpolating.
  m.dyn.stepSimulation(dt, 0, dt);
  m.WriteBack();
  m.CollectContacts();
  ++m.steps;
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->dyn.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->dyn.setGravity(ToBt(g));
  // Bodies ignore the world's gravity by flag, so each one that uses gravity must be given the new
  // value. This does not wake sleeping bodies.
  for (auto& b : impl_->bodies)
    if (b->alive && b->body && b->gravity) b->body->setGravity(ToBt(g));
}

// Mixes the raw bits of each float, lowest byte first, so even the smallest difference in a value
// changes the input; 0 and -0 count as different. Kinematic bodies are left out.
uint64_t PhysicsWorld::StateHash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  for (auto& b : impl_->bodies) {
    if (!b->alive || !b->body || b->kinematic) continue;
    const btTransform& x = b->body->getWorldTransform();
    btQuaternion q = x.getRotation();
    for (float f : {x.getOrigin().x(), x.getOrigin().y(), x.getOrigin().z(), q.x(), q.y(), q.z(), q.w()}) mix(f);
    btVector3 v = b->body->getLinearVelocity(), w = b->body->getAngularVelocity();
    for (float f : {v.x(), v.y(), v.z(), w.x(), w.y(), w.z()}) mix(f);
  }
  return h;
}

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

size_t PhysicsWorld::dynamicBodyCount() const {
  size_t n = 0;
  for (auto& b : impl_->bodies) n += b->alive && b->body && !b->kinematic;
  return n;
}

size_t PhysicsWorld::awakeBodyCount() const {
  size_t n = 0;
  for (auto& b : impl_->bodies) n += b->alive && b->body && !b->kinematic && b->body->isActive();
  return n;
}

// Counts every collider that has a Bullet object of its own, including triggers that ride on a
// body. Colliders merged into a body's compound are not counted.
size_t PhysicsWorld::staticColliderCount() const {
  size_t n = 0;
  for (auto& c : impl_->colliders) n += c->alive && c->object != nullptr;
  return n;
}

// ---- installing

PhysicsWorld& InstallPhysics(World& world) {
  // A second call returns the world already installed and registers nothing again.
  if (PhysicsWorld* p = PhysicsOf(world)) return *p;
  auto owned = std::make_unique<PhysicsWorld>(world);
  PhysicsWorld& p = *owned;
  world.SetPhysics(std::move(owned));
  for (Object* o : world.AllObjects(false))
    for (auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      // Bodies and colliders may come in any order, because owners are only looked up in the first
      // step's Resolve.
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) p.Add(*rb);
      if (auto* col = dynamic_cast<Collider*>(c.get())) p.Add(*col);
      if (auto* j = dynamic_cast<Joint*>(c.get())) p.Add(*j);
    }
  return p;
}

// The cast gives null both when no system is installed and when the installed one is of another
// type.
PhysicsWorld* PhysicsOf(World& world) { return dynamic_cast<PhysicsWorld*>(world.physics()); }

}  // namespace tolvan
