/*
 * Checks rigid bodies, colliders, forces and ray casts against figures that can be worked out by
 * hand. Each test builds a small world of its own through PhysicsFixture, so no body carries over
 * from one test to the next. Time moves on either with Frames, at sixty frames a second, or with
 * physics.Step where a force has to meet one exact step. Results are read back from transforms and
 * Rigidbody, so the exchange between scene and simulation is tested along with the motion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/physics_fixture.h"

namespace tolvan {
namespace {

using testing_physics::PhysicsFixture;

TEST(Bodies, FallsAndRestsOnStaticGround) {
  PhysicsFixture f;
  // The box is 1 high and centred at -0.5, so its top lies at y = 0. The same layout is used for
  // the other grounds, which is why resting heights below are simply half a body's height.
  f.StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50});
  Rigidbody& ball = f.Ball("Ball", {0, 5, 0});
  f.Frames(30);  // half a second of free fall: about 1.2 m down
  // 30 frames are 0.5 s, so the drop is 0.5 * 9.81 * 0.25 = 1.23 and the ball should be near 3.77.
  // The tolerance takes up the difference between stepped and exact motion.
  EXPECT_NEAR(ball.transform().position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_LT(ball.velocity().y, -4.0f);
  f.Frames(240);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(ball.velocity().Length(), 0.0f, 0.05f);
}

TEST(Bodies, DragSlowsAndGravitySwitchHolds) {
  PhysicsFixture f;
  Rigidbody& free = f.Ball("Free", {0, 0, 0});
  Rigidbody& dragged = f.Ball("Dragged", {10, 0, 0});
  for (Rigidbody* rb : {&free, &dragged}) {
    rb->useGravity = false;
    rb->SetVelocity({0, 0, 10});
  }
  dragged.drag = 1.5f;
  f.Frames(60);
  EXPECT_NEAR(free.velocity().z, 10.0f, 1e-3f);
  // v' = -drag·v: about e^-1.5 of the speed left after one second.
  EXPECT_NEAR(dragged.velocity().z, 10.0f * std::exp(-1.5f), 0.1f);
  EXPECT_NEAR(free.transform().position().y, 0.0f, 1e-4f);
}

TEST(Bodies, ForcesTorquesAndPointVelocity) {
  PhysicsFixture f;
  Rigidbody& box = f.Crate("Box", {0, 0, 0}, {1, 1, 1}, 2.0f);
  box.useGravity = false;
  // Without this the spin given further down would fade during the step, and the speed at the edge
  // would no longer be a round figure.
  box.angularDrag = 0;
  f.Frames(1);
  // 4 N on 2 kg for one second: 2 m/s.
  for (int i = 0; i < 120; ++i) {
    // A force lasts for one step only, so it is given again before each of the 120 steps. Stepping
    // the physics directly keeps it at one force to one step.
    box.AddForce({4, 0, 0});
    f.physics.Step(1.0f / 120.0f);
  }
  EXPECT_NEAR(box.velocity().x, 2.0f, 0.02f);
  box.SetVelocity({});
  // VelocityChange ignores the mass and acts at once, so the spin can be read before any step has
  // run.
  box.AddTorque({0, 1, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(box.angularVelocity().y, 1.0f, 1e-5f);
  f.physics.Step(1.0f / 120.0f);
  Vec3 edge = box.transform().position() + Vec3{0.5f, 0, 0};
  // Spin crossed with the arm: (0, 1, 0) x (0.5, 0, 0) = (0, 0, -0.5).
  EXPECT_NEAR(box.GetPointVelocity(edge).z, -0.5f, 0.01f);
}

TEST(Bodies, TeleportByTransformIsHonoured) {
  PhysicsFixture f;
  f.StaticBox("Ground", {0, -0.5f, 0}, {200, 1, 200});
  Rigidbody& box = f.Crate("Box", {0, 0.5f, 0}, {1, 1, 1});
  f.Frames(10);
  // Writing the transform must move the simulated body too; otherwise the next frame would put the
  // box back at its old place. The height is left unchecked after one frame because the box is
  // already falling.
  box.transform().localPosition = {50, 3, 20};
  box.SetVelocity({});
  f.Frames(1);
  EXPECT_NEAR(box.transform().position().x, 50.0f, 1e-3f);
  EXPECT_NEAR(box.transform().position().z, 20.0f, 1e-3f);
  f.Frames(120);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(box.transform().position().x, 50.0f, 0.01f);
}

TEST(Bodies, ChildCollidersFormOneCompoundAndCentreOfMassMoves) {
  PhysicsFixture f;
  f.StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50});
  Object& root = f.world.CreateObject("Dumbbell");
  root.transform().localPosition = {0, 1, 0};
  for (float x : {-1.5f, 1.5f}) {
    Object& end = f.world.CreateObject(x < 0 ? "Left" : "Right", &root);
    end.transform().localPosition = {x, 0, 0};
    // The ends have colliders but no Rigidbody of their own, so both become part of the root's
    // body.
    end.AddComponent<SphereCollider>().radius = 0.5f;
  }
  auto& rb = root.AddComponent<Rigidbody>();
  rb.mass = 5;
  f.Frames(120);
  // Both ends rest on the ground: the compound stands on two spheres, level.
  EXPECT_NEAR(root.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(root.transform().up().y, 1.0f, 1e-3f);
  // Shifting the centre of mass far to one side tips it over onto that end's side.
  rb.centerOfMass = {3.0f, 0, 0};
  // The ends stand at 1.5 and reach out to 2.0, so a centre of mass at 3.0 lies outside the
  // support and the body cannot stay level.
  f.Frames(120);
  EXPECT_NEAR(rb.worldCenterOfMass().x - root.transform().TransformPoint({3.0f, 0, 0}).x, 0.0f, 1e-4f);
  EXPECT_GT(std::fabs(root.transform().up().y - 1.0f), 0.05f);
}

TEST(Bodies, KinematicBodyPushesDynamicOne) {
  PhysicsFixture f;
  Rigidbody& pusher = f.Crate("Pusher", {0, 0, 0}, {1, 1, 1});
  pusher.isKinematic = true;
  Rigidbody& ball = f.Ball("Ball", {2, 0, 0}, 0.5f);
  ball.useGravity = false;
  for (int i = 0; i < 60; ++i) {
    pusher.transform().localPosition.x += 0.05f;  // 3 m/s
    f.Frames(1);
  }
  EXPECT_GT(ball.transform().position().x, 2.5f);
  // 60 moves of 0.05 make 3. The close tolerance shows that contact with the ball does not hold a
  // kinematic body back.
  EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-4f);
}

TEST(Bodies, RaycastHitsStaticAndDynamicAndCanIgnoreOwnBody) {
  PhysicsFixture f;
  f.StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50});
  Rigidbody& crate = f.Crate("Crate", {0, 2, 0}, {1, 1, 1});
  crate.useGravity = false;
  RaycastHit hit;
  // No frame has run yet, so the ray must find objects that were only just created. The crate's
  // top is at 2.5, which gives 10 - 2.5 = 7.5.
  ASSERT_TRUE(f.physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_EQ(hit.object()->name, "Crate");
  EXPECT_EQ(hit.rigidbody, &crate);
  EXPECT_NEAR(hit.distance, 7.5f, 0.05f);
  // With the crate passed as the body to ignore, the same ray goes on to the ground, which has no
  // Rigidbody and so reports null.
  ASSERT_TRUE(f.physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit, &crate));
  EXPECT_EQ(hit.object()->name, "Ground");
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  // A ray of 5 from y = 10 ends at y = 5, well above the crate. The hit argument may be left out
  // when only the answer matters.
  EXPECT_FALSE(f.physics.Raycast({0, 10, 0}, {0, -1, 0}, 5));
}

// Wheels ray-cast onto ground slabs hundreds of metres wide: the hit must be exact there too.
TEST(Bodies, RaycastIsExactOnLargeBoxesAndSpheres) {
  PhysicsFixture f;
  f.StaticBox("Slab", {0, -0.5f, 0}, {2000, 1, 2000});
  Object& ball = f.world.CreateObject("Boulder");
  ball.transform().localPosition = {300, 0, 300};
  ball.AddComponent<SphereCollider>().radius = 50;
  // The slab's top is y = 0, so the distance must equal the starting height. The points run from
  // the middle out to 999, one short of the edge at 1000.
  for (Vec3 from : {Vec3{0, 0.4f, 0}, Vec3{-640.3f, 0.05f, 911.7f}, Vec3{999, 2, -999}, Vec3{17.1f, 0.31f, -3}}) {
    RaycastHit hit;
    ASSERT_TRUE(f.physics.Raycast(from, {0, -1, 0}, 1.0f + from.y, &hit)) << from.x;
    EXPECT_NEAR(hit.distance, from.y, 1e-4f) << from.x;
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  }
  RaycastHit hit;
  ASSERT_TRUE(f.physics.Raycast({300, 200, 300}, {0, -1, 0}, 300, &hit));
  // The sphere's top is at 50, so from 200 the ray travels 150.
  EXPECT_NEAR(hit.distance, 150.0f, 1e-3f);
  EXPECT_EQ(hit.object()->name, "Boulder");
  // Starting inside a shape is not a hit on it.
  ASSERT_TRUE(f.physics.Raycast({300, 10, 300}, {0, -1, 0}, 300, &hit));
  EXPECT_EQ(hit.object()->name, "Slab");
}

TEST(Bodies, DestroyedOrInactiveObjectsLeaveTheSimulation) {
  PhysicsFixture f;
  Object& wall = f.StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
  Rigidbody& crate = f.Crate("Crate", {5, 0, 0}, {1, 1, 1});
  f.Frames(1);
  // Only the crate counts, as the wall has no Rigidbody.
  EXPECT_EQ(f.physics.dynamicBodyCount(), 1u);
  EXPECT_TRUE(f.physics.Raycast({0, 5, 0}, {0, -1, 0}, 10));
  wall.SetActive(false);
  // Switching an object on or off reaches the simulation with the next frame, so each change is
  // followed by one before the ray is cast.
  f.Frames(1);
  EXPECT_FALSE(f.physics.Raycast({0, 5, 0}, {0, -1, 0}, 10));
  wall.SetActive(true);
  f.Frames(1);
  EXPECT_TRUE(f.physics.Raycast({0, 5, 0}, {0, -1, 0}, 10));
  f.world.Destroy(crate.object());
  f.Frames(2);
  EXPECT_EQ(f.physics.dynamicBodyCount(), 0u);
  EXPECT_FALSE(f.physics.Raycast({5, 5, 0}, {0, -1, 0}, 10));
}

TEST(Bodies, StaticTriangleMeshCarriesABody) {
  PhysicsFixture f;
  Object& road = f.world.CreateObject("Road");
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Both triangles are wound to face up: for 0, 2, 1 the edges give (20, 0, 20) x (20, 0, 0) = (0,
  // 400, 0).
  mesh->indices = {0, 2, 1, 0, 3, 2};
  road.AddComponent<MeshCollider>().mesh = mesh;
  Rigidbody& ball = f.Ball("Ball", {0, 3, 0});
  f.Frames(180);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(f.physics.Raycast({3, 2, 3}, {0, -1, 0}, 5, &hit));
  EXPECT_EQ(hit.object()->name, "Road");
}

// Bad data from game code must not reach Bullet: an index past the vertex list would be
// read out of bounds, a non-finite force would turn the body's state into NaN for good.
TEST(Bodies, BadMeshIndicesAndNonFiniteForcesAreHarmless) {
  PhysicsFixture f;
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // There are four vertices, so the last three indices point past the end. Only that triangle may
  // be dropped: the first two still have to carry the ball.
  mesh->indices = {0, 2, 1, 0, 3, 2, 7, 99, 1000000};
  f.world.CreateObject("Road").AddComponent<MeshCollider>().mesh = mesh;
  Rigidbody& ball = f.Ball("Ball", {0, 2, 0});
  f.Frames(30);
  // Given in mid-fall, at a height of about 0.77. The ball must still land and come to rest, which
  // a NaN in its velocity or position would prevent.
  ball.AddForce({std::nanf(""), 0, 0});
  ball.AddTorque({0, INFINITY, 0});
  f.Frames(150);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(std::isfinite(ball.velocity().x));
  EXPECT_TRUE(std::isfinite(ball.angularVelocity().y));
}

}  // namespace
}  // namespace tolvan
