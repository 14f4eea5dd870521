// Joints: the components' registration and their Bullet constraints, built once both
// bodies exist and dropped before either body is.
#include <algorithm>

#include "platform/physics/internal/physics_impl.h"
#include "platform/runtime/object.h"
#include "platform/runtime/world.h"

namespace tolvan {

using namespace phys;

namespace {
Rigidbody* SimulatedBody(Rigidbody* rb) { return rb && rb->isActiveAndEnabled() && rb->record_.v ? rb : nullptr; }

// Takes the first simulated body on the joint's object; ancestors are not searched, unlike for
// colliders.
Rigidbody* OwnBody(const Joint& j) {
  for (Rigidbody* rb : j.object().GetComponents<Rigidbody>())
    if (SimulatedBody(rb)) return rb;
  return nullptr;
}

// Bullet's constraints turn about the frame's X (twist) or Z (hinge) axis.
btQuaternion FrameTurn(Vec3 from, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // With no usable axis `from` stands in, and the arc from it to itself is no turn.
  if (n.SqrLength() < 0.5f) n = from;
  return shortestArcQuat(ToBt(from), ToBt(n));
}
}  // namespace

// ---- the component

void Joint::ConfigureFromPoses() {
  Rigidbody* other = connectedBody.get();
  // The joint stays unconfigured here, so a later build can still take the poses.
  if (!other) return;
  const Transform& mine = transform();
  const Transform& theirs = other->transform();
  // The pivot goes through world space. Unturned and unscaled, with this object at x = 2, the
  // other at x = 5 and a zero anchor, the result is x = -3.
  connectedAnchor = theirs.InverseTransformPoint(mine.TransformPoint(anchor));
  restRotation = (theirs.rotation().Inverse() * mine.rotation()).Normalized();
  configured = true;
}

bool Joint::holding() const {
  auto* rec = static_cast<const JointRec*>(record_.v);
  return rec && rec->constraint != nullptr;
}

void Joint::OnEnable() {
  if (PhysicsWorld* p = PhysicsOf(world())) p->Add(*this);
}

void Joint::OnDisable() {
  if (physics_.v) physics_.v->Remove(*this);
}

void Joint::OnDestroy() {
  if (physics_.v) physics_.v->Remove(*this);
}

// ---- the world's side

void PhysicsWorld::Add(Joint& j) {
  // A set record means the joint is already registered, so a second Add changes nothing.
  if (j.record_.v) return;
  auto rec = std::make_unique<JointRec>();
  rec->j = &j;
  j.physics_.v = this;
  j.record_.v = rec.get();
  impl_->joints.push_back(std::move(rec));
}

void PhysicsWorld::Remove(Joint& j) {
  auto* rec = static_cast<JointRec*>(j.record_.v);
  // Clearing both links makes OnDestroy after OnDisable do nothing.
  j.physics_.v = nullptr;
  j.record_.v = nullptr;
  if (!rec) return;
  // The constraint goes at once, but the record stays in the list, marked dead, for later
  // compaction.
  rec->alive = false;
  impl_->DropJoint(*rec);
  impl_->compactNeeded = true;
}

// Counts joints that hold, not those still waiting for a body.
size_t PhysicsWorld::jointCount() const {
  size_t n = 0;
  for (auto& j : impl_->joints) n += j->alive && j->constraint;
  return n;
}

void PhysicsWorld::Impl::DropJoint(JointRec& r) {
  if (r.constraint) {
    dyn.removeConstraint(r.constraint.get());
    // The bodies may have settled against the joint; let them feel it go.
    if (r.a && r.a->body) r.a->body->activate(true);
    if (r.b && r.b->body) r.b->body->activate(true);
    r.constraint.reset();
  }
  r.a = r.b = nullptr;
}

// Must run before the body's Bullet object is freed, as constraints refer to it. The records stay
// alive, so SyncJoints can build them again.
void PhysicsWorld::Impl::DropJointsOn(const BodyRec& b) {
  for (auto& j : joints)
    if (j->constraint && (j->a == &b || j->b == &b)) DropJoint(*j);
}

void PhysicsWorld::Impl::SyncJoints() {
  for (auto& j : joints)
    if (j->alive && !j->constraint) BuildJoint(*j);
}

// Each early return leaves the joint without a constraint, so the next SyncJoints tries again.
void PhysicsWorld::Impl::BuildJoint(JointRec& r) {
  Joint& j = *r.j;
  Rigidbody* mine = OwnBody(j);
  Rigidbody* other = SimulatedBody(j.connectedBody.get());
  if (!mine || !other || mine == other) return;
  auto* a = static_cast<BodyRec*>(mine->record_.v);
  auto* b = static_cast<BodyRec*>(other->record_.v);
  if (!a->alive || !b->alive || !a->body || !b->body) return;
  // Rest values are taken once; a rebuild after a disable reuses them even if the bodies have
  // moved since.
  if (!j.configured) j.ConfigureFromPoses();

  auto* hinge = dynamic_cast<HingeJoint*>(&j);
  auto* cone = dynamic_cast<ConeTwistJoint*>(&j);
  if (!hinge && !cone) return;
  // Frames sit in each body's centre-of-mass space.
  btQuaternion turn = FrameTurn(hinge ? Vec3{0, 0, 1} : Vec3{1, 0, 0}, j.axis);
  // With an anchor at y = 1 and a centre of mass at y = 0.25, the pivot lies at y = 0.75.
  btTransform frameA(turn, ToBt(j.anchor - a->com));
  // The rest rotation carries this body's axes into the other's space, so at rest both frames line
  // up and the angle is zero.
  btTransform frameB(ToBt(j.restRotation.Normalized()) * turn, ToBt(j.connectedAnchor - b->com));
  constexpr float kRad = 3.14159265f / 180.0f;
  if (hinge) {
    auto c = std::make_unique<btHingeConstraint>(*a->body, *b->body, frameA, frameB);
    // Bullet takes a lower limit above the upper one as no limit, so swapped values are put in
    // order: 40 and -10 become -10 to 40.
    float lo = std::min(hinge->minAngle, hinge->maxAngle), hi = std::max(hinge->minAngle, hinge->maxAngle);
    c->setLimit(lo * kRad, hi * kRad);
    r.constraint = std::move(c);
  } else {
    auto c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, frameA, frameB);
    float swing = std::clamp(cone->swingLimit, 0.0f, 180.0f) * kRad;
    c->setLimit(swing, swing, std::clamp(cone->twistLimit, 0.0f, 180.0f) * kRad);
    r.constraint = std::move(c);
  }
  // DropJointsOn finds the constraint by these two, and DropJoint wakes them.
  r.a = a;
  r.b = b;
  // Jointed parts overlap at the pivot; they must not push each other apart.
  dyn.addConstraint(r.constraint.get(), true);
  // A sleeping body would not respond to the new constraint.
  a->body->activate(true);
  b->body->activate(true);
}

}  // namespace tolvan
