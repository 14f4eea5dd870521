#include "platform/physics/ragdoll.h"

#include <algorithm>
#include <string>

#include "platform/runtime/object.h"
#include "platform/runtime/world.h"

namespace tolvan {

namespace {

enum class JointKind { None, Cone, Hinge };

// One part of a 1.8 m figure standing at the origin, facing +Z; shapes are scaled from it.
struct Part {
  const char* name;
  int parent;   // index into the table, -1 for the pelvis
  bool box;     // else a capsule along Y
  Vec3 size;    // box: full size; capsule: radius, end-to-end height
  Vec3 center;  // in the root's space
  float massShare;
  JointKind joint;
  Vec3 pivot;    // in the root's space
  Vec3 axis;     // twist or hinge axis
  float lo, hi;  // hinge limits, or cone swing and twist
};

// One row a part; the right limbs mirror the left ones in x. Knees bend the shin back,
// elbows the forearm forward, both about +X.
// clang-format off
constexpr Part kParts[] = {
    {"Pelvis", -1, true, {0.34f, 0.20f, 0.22f}, {0, 0.98f, 0}, 0.15f, JointKind::None, {}, {}, 0, 0},
    {"Torso", 0, true, {0.38f, 0.42f, 0.24f}, {0, 1.29f, 0}, 0.30f, JointKind::Cone, {0, 1.08f, 0}, {0, 1, 0}, 30, 20},
    {"Head", 1, false, {0.10f, 0.26f, 0}, {0, 1.65f, 0}, 0.08f, JointKind::Cone, {0, 1.51f, 0}, {0, 1, 0}, 40, 45},
    {"UpperArmL", 1, false, {0.05f, 0.30f, 0}, {-0.25f, 1.33f, 0}, 0.03f, JointKind::Cone, {-0.25f, 1.48f, 0}, {0, -1, 0}, 80, 30},
    {"LowerArmL", 3, false, {0.045f, 0.30f, 0}, {-0.25f, 1.03f, 0}, 0.025f, JointKind::Hinge, {-0.25f, 1.18f, 0}, {1, 0, 0}, -140, 0},
    {"UpperArmR", 1, false, {0.05f, 0.30f, 0}, {0.25f, 1.33f, 0}, 0.03f, JointKind::Cone, {0.25f, 1.48f, 0}, {0, -1, 0}, 80, 30},
    {"LowerArmR", 5, false, {0.045f, 0.30f, 0}, {0.25f, 1.03f, 0}, 0.025f, JointKind::Hinge, {0.25f, 1.18f, 0}, {1, 0, 0}, -140, 0},
    {"UpperLegL", 0, false, {0.07f, 0.46f, 0}, {-0.1f, 0.65f, 0}, 0.10f, JointKind::Cone, {-0.1f, 0.88f, 0}, {0, -1, 0}, 60, 15},
    {"LowerLegL", 7, false, {0.06f, 0.42f, 0}, {-0.1f, 0.21f, 0}, 0.055f, JointKind::Hinge, {-0.1f, 0.42f, 0}, {1, 0, 0}, 0, 140},
    {"UpperLegR", 0, false, {0.07f, 0.46f, 0}, {0.1f, 0.65f, 0}, 0.10f, JointKind::Cone, {0.1f, 0.88f, 0}, {0, -1, 0}, 60, 15},
    {"LowerLegR", 9, false, {0.06f, 0.42f, 0}, {0.1f, 0.21f, 0}, 0.055f, JointKind::Hinge, {0.1f, 0.42f, 0}, {1, 0, 0}, 0, 140},
};
// clang-format on

}  // namespace

void Ragdoll::SetVelocity(Vec3 velocity, Vec3 angularVelocity) {
  Rigidbody* pelvis = bodies.empty() ? nullptr : bodies.front().get();
  Vec3 about = pelvis ? pelvis->worldCenterOfMass() : transform().position();
  for (auto& b : bodies)
    if (Rigidbody* rb = b.get()) {
      rb->SetVelocity(velocity + Cross(angularVelocity, rb->worldCenterOfMass() - about));
      rb->SetAngularVelocity(angularVelocity);
    }
}

float Ragdoll::MaxSpeed() const {
  float m = 0;
  for (auto& b : bodies)
    if (Rigidbody* rb = b.get()) m = std::max(m, rb->velocity().Length());
  return m;
}

Ragdoll& BuildRagdoll(World& world, Object& parent, const RagdollShape& shape) {
  float s = std::max(shape.height, 0.1f) / 1.8f;
  float totalShare = 0;
  for (const Part& p : kParts) totalShare += p.massShare;
  Object& root = world.CreateObject("Ragdoll", &parent);
  auto& ragdoll = root.AddComponent<Ragdoll>();
  for (const Part& p : kParts) {
    Object& o = world.CreateObject(p.name, &root);
    o.transform().localPosition = p.center * s;
    Collider* c;
    if (p.box) {
      auto& box = o.AddComponent<BoxCollider>();
      box.size = p.size * s;
      c = &box;
    } else {
      auto& cap = o.AddComponent<CapsuleCollider>();
      cap.radius = p.size.x * s;
      cap.height = p.size.y * s;
      c = &cap;
    }
    c->friction = shape.friction;
    auto& rb = o.AddComponent<Rigidbody>();
    rb.mass = std::max(shape.mass, 0.1f) * p.massShare / totalShare;
    // Limbs settle instead of twitching on the ground for ever.
    rb.drag = 0.05f;
    rb.angularDrag = 1.0f;
    ragdoll.bodies.push_back(&rb);
    if (p.joint == JointKind::None) continue;
    Joint* j;
    if (p.joint == JointKind::Hinge) {
      auto& h = o.AddComponent<HingeJoint>();
      h.minAngle = p.lo;
      h.maxAngle = p.hi;
      j = &h;
    } else {
      auto& cone = o.AddComponent<ConeTwistJoint>();
      cone.swingLimit = p.lo;
      cone.twistLimit = p.hi;
      j = &cone;
    }
    j->connectedBody = ragdoll.bodies[p.parent];
    j->axis = p.axis;
    // Parts are unturned children of the root, so the pivot is a plain offset on both sides.
    j->anchor = (p.pivot - p.center) * s;
    j->connectedAnchor = (p.pivot - kParts[p.parent].center) * s;
    j->restRotation = Quat::Identity();
    j->configured = true;
    ragdoll.joints.push_back(j);
  }
  return ragdoll;
}

}  // namespace tolvan
