#include "platform/physics/ragdoll.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/object.h"
#include "tests/physics/physics_fixture.h"

namespace tolvan {
namespace {

using testing_physics::PhysicsFixture;

constexpr size_t kParts = 11, kJoints = 10;

// Largest gap between the two ends of any of the ragdoll's joints, in metres.
float WorstJointGap(const Ragdoll& r) {
  float worst = 0;
  for (auto& jr : r.joints) {
    Joint* j = jr.get();
    if (!j || !j->connectedBody) continue;
    Vec3 mine = j->transform().TransformPoint(j->anchor);
    Vec3 theirs = j->connectedBody->transform().TransformPoint(j->connectedAnchor);
    worst = std::max(worst, (mine - theirs).Length());
  }
  return worst;
}

float LowestPart(const Ragdoll& r) {
  float low = 1e9f;
  for (auto& b : r.bodies)
    if (b) low = std::min(low, b->transform().position().y);
  return low;
}

bool AtRest(const Ragdoll& r) {
  for (auto& b : r.bodies)
    if (b && !b->IsSleeping() && b->velocity().Length() > 0.05f) return false;
  return true;
}

struct RagdollFixture : PhysicsFixture {
  RagdollFixture() { StaticBox("Ground", {0, -0.5f, 0}, {60, 1, 60}); }
  Ragdoll& Drop(Vec3 at, Vec3 velocity) {
    Object& ped = world.CreateObject("Ped");
    ped.transform().localPosition = at;
    Ragdoll& r = BuildRagdoll(world, ped);
    r.SetVelocity(velocity);
    return r;
  }
};

TEST(Ragdoll, FallsHoldsTogetherAndComesToRest) {
  RagdollFixture f;
  // Walking pace, dropped a little above the ground as a hit pedestrian would be.
  Ragdoll& r = f.Drop({0, 0.3f, 0}, {0, 0, 1.5f});
  ASSERT_EQ(r.bodies.size(), kParts);
  ASSERT_EQ(r.joints.size(), kJoints);
  f.Frames(1);
  EXPECT_EQ(f.physics.dynamicBodyCount(), kParts);
  EXPECT_EQ(f.physics.jointCount(), kJoints);
  float worstGap = 0, lowest = 1e9f;
  int restFrame = -1;
  for (int i = 0; i < 60 * 15 && restFrame < 0; ++i) {
    f.Frames(1);
    worstGap = std::max(worstGap, WorstJointGap(r));
    lowest = std::min(lowest, LowestPart(r));
    if (AtRest(r)) restFrame = i;
  }
  EXPECT_GE(restFrame, 0) << "still moving after 15 s, fastest part " << r.MaxSpeed();
  EXPECT_LT(worstGap, 0.05f);
  // Part centres lie at least a limb's thickness above the ground; none sank through it.
  EXPECT_GT(lowest, 0.02f);
  // It fell over rather than standing: the pelvis ends near the ground, moved forward.
  Vec3 pelvis = r.bodies.front()->transform().position();
  EXPECT_LT(pelvis.y, 0.4f);
  EXPECT_GT(pelvis.z, 0.1f);
}

TEST(Ragdoll, DestroyedMidFallLeavesTheWorldConsistent) {
  RagdollFixture f;
  Ragdoll& gone = f.Drop({0, 1, 0}, {0, 0, 2});
  Ragdoll& kept = f.Drop({3, 1, 0}, {0, 0, -2});
  f.Frames(20);
  ASSERT_EQ(f.physics.jointCount(), 2 * kJoints);
  f.world.Destroy(gone.object().parent() ? *gone.object().parent() : gone.object());
  f.Frames(1);
  EXPECT_EQ(f.physics.dynamicBodyCount(), kParts);
  EXPECT_EQ(f.physics.jointCount(), kJoints);

  // An upper arm torn off: its own shoulder and the elbow hanging from it both go, and
  // the forearm falls on its own without a constraint left pointing at the lost body.
  Object* upperArm = kept.bodies[3]->objectPtr();
  Joint* elbow = kept.joints[3].get();
  ASSERT_EQ(elbow->connectedBody.get(), kept.bodies[3].get());
  f.world.Destroy(*upperArm);
  f.Frames(1);
  EXPECT_EQ(f.physics.dynamicBodyCount(), kParts - 1);
  EXPECT_EQ(f.physics.jointCount(), kJoints - 2);
  EXPECT_FALSE(elbow->holding());
  f.Frames(60 * 10);
  EXPECT_EQ(f.physics.jointCount(), kJoints - 2);
  EXPECT_GT(LowestPart(kept), 0.02f);
  // The pelvis, with everything still jointed to it, lies still.
  EXPECT_LT(kept.bodies.front()->velocity().Length(), 0.05f);
}

TEST(Ragdoll, ACopyIsJointedToItselfAndWaitsUntilActive) {
  RagdollFixture f;
  Object& ped = f.world.CreateObject("Ped");
  Ragdoll& original = BuildRagdoll(f.world, ped);
  original.object().SetActive(false);
  f.Frames(1);
  EXPECT_EQ(f.physics.dynamicBodyCount(), 0u);
  EXPECT_EQ(f.physics.jointCount(), 0u);

  Object& copyRoot = f.world.Instantiate(original.object(), Vec3{2, 0.5f, 0}, Quat::Identity());
  auto* copy = copyRoot.GetComponent<Ragdoll>();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->joints.size(), kJoints);
  for (size_t i = 0; i < kJoints; ++i) {
    Joint* j = copy->joints[i].get();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(&j->object().transform().parent()->object(), &copyRoot);
    EXPECT_EQ(&j->connectedBody->object().transform().parent()->object(), &copyRoot);
  }
  copyRoot.SetActive(true);
  f.Frames(1);
  EXPECT_EQ(f.physics.dynamicBodyCount(), kParts);
  EXPECT_EQ(f.physics.jointCount(), kJoints);
  f.Frames(120);
  EXPECT_LT(WorstJointGap(*copy), 0.05f);
  EXPECT_LT(copy->bodies.front()->transform().position().y, 0.98f + 0.5f);
}

// This body's turn about X from its rest against the connected one, in degrees.
float HingeAngle(const Rigidbody& body, const Rigidbody& base) {
  Quat q = (base.transform().rotation().Inverse() * body.transform().rotation()).Normalized();
  return 2.0f * std::atan2(q.x, q.w) * 180.0f / 3.14159265f;
}

TEST(Ragdoll, HingeLimitHolds) {
  struct Case {
    float spin;  // rad/s about +X, given to the swinging arm
    float limit;
  };
  for (Case c : {Case{20, 60}, Case{-20, -10}}) {
    PhysicsFixture f;
    f.physics.SetGravity({});
    Rigidbody& base = f.Crate("Base", {0, 2, 0}, {0.2f, 0.2f, 0.2f});
    base.isKinematic = true;
    Rigidbody& arm = f.Crate("Arm", {0, 1.5f, 0}, {0.1f, 0.8f, 0.1f}, 2);
    auto& hinge = arm.object().AddComponent<HingeJoint>();
    hinge.connectedBody = &base;
    hinge.anchor = {0, 0.5f, 0};
    hinge.axis = {1, 0, 0};
    hinge.minAngle = -10;
    hinge.maxAngle = 60;
    f.Frames(1);
    ASSERT_TRUE(hinge.holding());
    arm.SetAngularVelocity({c.spin, 0, 0});
    float lo = 0, hi = 0;
    for (int i = 0; i < 120; ++i) {
      f.Frames(1);
      float a = HingeAngle(arm, base);
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
    EXPECT_GE(lo, -10 - 3.0f) << "spin " << c.spin;
    EXPECT_LE(hi, 60 + 3.0f) << "spin " << c.spin;
    // Pushed hard enough to reach the stop it was driven at.
    EXPECT_NEAR(c.spin > 0 ? hi : lo, c.limit, 3.0f) << "spin " << c.spin;
    Vec3 pivot = arm.transform().TransformPoint(hinge.anchor);
    EXPECT_LT((pivot - base.transform().TransformPoint(hinge.connectedAnchor)).Length(), 0.02f);
  }
}

}  // namespace
}  // namespace tolvan
