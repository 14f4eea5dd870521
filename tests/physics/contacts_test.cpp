#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/physics_fixture.h"

namespace tolvan {
namespace {

using testing_physics::PhysicsFixture;
using testing_physics::Recorder;

struct ImpactCase {
  float speed;
  float angleDeg;  // between the approach and the wall's normal
};

class WallImpact : public ::testing::TestWithParam<ImpactCase> {};

// The reported speed is the whole relative velocity at the moment of impact (a glancing
// scrape at speed counts as fast), not what is left after the bounce.
TEST_P(WallImpact, ReportsTheRelativeSpeedAtImpactToBothSides) {
  const ImpactCase& c = GetParam();
  PhysicsFixture f;
  Object& wall = f.StaticBox("Wall", {0, 0, 10}, {40, 4, 1});
  wall.tag = "Barrier";
  auto& wallRec = wall.AddComponent<Recorder>();
  Rigidbody& crate = f.Crate("Crate", {0, 0, 0}, {1, 1, 1});
  crate.useGravity = false;
  auto& crateRec = crate.object().AddComponent<Recorder>();
  float a = c.angleDeg * kDeg2Rad;
  crate.SetVelocity({c.speed * std::sin(a), 0, c.speed * std::cos(a)});
  f.Frames(int(60.0f * 12.0f / c.speed) + 20);
  ASSERT_EQ(crateRec.hits.size(), 1u);
  const Collision& hit = crateRec.hits[0];
  EXPECT_EQ(hit.otherName, "Wall");
  EXPECT_EQ(hit.otherTag, "Barrier");
  EXPECT_EQ(hit.other.get(), &wall);
  EXPECT_NEAR(hit.relativeSpeed, c.speed, 0.03f * c.speed + 0.05f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);  // pointing away from the wall, towards the crate
  EXPECT_NEAR(hit.point.z, 9.5f, 0.1f);
  ASSERT_EQ(wallRec.hits.size(), 1u);
  EXPECT_EQ(wallRec.hits[0].otherName, "Crate");
  EXPECT_FLOAT_EQ(wallRec.hits[0].relativeSpeed, hit.relativeSpeed);
}

INSTANTIATE_TEST_SUITE_P(Speeds, WallImpact,
                         ::testing::Values(ImpactCase{5, 0}, ImpactCase{12, 0}, ImpactCase{26, 0}, ImpactCase{40, 0},
                                           ImpactCase{20, 45}));

TEST(Contacts, OnlyNewPairsReportAndHitsOnChildCollidersReachTheBody) {
  PhysicsFixture f;
  f.StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50});
  Object& car = f.world.CreateObject("Car");
  car.transform().localPosition = {0, 1.0f, 0};
  Object& shell = f.world.CreateObject("Shell", &car);
  shell.AddComponent<BoxCollider>().size = {2, 0.5f, 4};
  auto& rb = car.AddComponent<Rigidbody>();
  rb.mass = 1000;
  auto& carRec = car.AddComponent<Recorder>();
  auto& shellRec = shell.AddComponent<Recorder>();
  f.Frames(180);  // lands and rests
  ASSERT_EQ(carRec.hits.size(), 1u);
  EXPECT_EQ(carRec.hits[0].otherName, "Ground");
  EXPECT_EQ(shellRec.hits.size(), 1u);
  // A fall of 0.75 m: about 3.8 m/s at touch-down.
  EXPECT_NEAR(carRec.hits[0].relativeSpeed, std::sqrt(2 * 9.81f * 0.75f), 0.3f);
}

TEST(Contacts, TriggerSeesBodyEnterAndLeaveOnce) {
  PhysicsFixture f;
  Object& zone = f.world.CreateObject("Zone");
  zone.transform().localPosition = {0, 0, 10};
  auto& box = zone.AddComponent<BoxCollider>();
  box.size = {6, 6, 2};
  box.isTrigger = true;
  auto& zoneRec = zone.AddComponent<Recorder>();
  Object& car = f.world.CreateObject("Car");
  car.tag = "Player";
  car.AddComponent<BoxCollider>().size = {1, 1, 2};
  auto& rb = car.AddComponent<Rigidbody>();
  rb.useGravity = false;
  auto& carRec = car.AddComponent<Recorder>();
  rb.SetVelocity({0, 0, 10});
  f.Frames(120);
  ASSERT_EQ(zoneRec.entered.size(), 1u);
  EXPECT_EQ(zoneRec.entered[0], "Car");
  EXPECT_EQ(zoneRec.enteredTags[0], "Player");
  EXPECT_EQ(zoneRec.exited.size(), 1u);
  EXPECT_EQ(carRec.entered.size(), 1u);
  EXPECT_EQ(carRec.entered[0], "Zone");
  // A trigger never pushes: the car went straight through at full speed.
  EXPECT_NEAR(rb.velocity().z, 10.0f, 1e-3f);
  EXPECT_TRUE(carRec.hits.empty());
}

TEST(Contacts, TriggerRidingOnABodySeesStaticGeometryAndTellsTheBody) {
  PhysicsFixture f;
  Object& post = f.StaticBox("Post", {4, 0, 10}, {1, 4, 1});
  Object& car = f.world.CreateObject("Car");
  car.AddComponent<BoxCollider>().size = {1, 1, 2};
  auto& rb = car.AddComponent<Rigidbody>();
  rb.useGravity = false;
  Object& sensor = f.world.CreateObject("Sensor", &car);
  sensor.transform().localPosition = {4, 0, 0};  // out to the side, over the post's line
  auto& box = sensor.AddComponent<BoxCollider>();
  box.size = {2, 2, 2};
  box.isTrigger = true;
  auto& carRec = car.AddComponent<Recorder>();
  auto& sensorRec = sensor.AddComponent<Recorder>();
  auto& postRec = post.AddComponent<Recorder>();
  rb.SetVelocity({0, 0, 10});
  f.Frames(150);
  ASSERT_EQ(sensorRec.entered.size(), 1u);
  EXPECT_EQ(sensorRec.entered[0], "Post");
  EXPECT_EQ(carRec.entered, sensorRec.entered);
  EXPECT_EQ(sensorRec.exited.size(), 1u);
  ASSERT_EQ(postRec.entered.size(), 1u);
  EXPECT_EQ(postRec.entered[0], "Sensor");
  EXPECT_TRUE(carRec.hits.empty());  // the car itself passed the post
}

// A handler that destroys the other side must not break the rest of the delivery.
class Destroyer : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override {
    if (c.other) world().Destroy(*c.other);
  }
};

TEST(Contacts, HandlerMayDestroyTheOtherObject) {
  PhysicsFixture f;
  f.StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50}).AddComponent<Destroyer>();
  for (int i = 0; i < 5; ++i) f.Ball("Ball" + std::to_string(i), {float(i) * 2, 1 + 0.1f * i, 0});
  f.Frames(120);
  EXPECT_EQ(f.physics.dynamicBodyCount(), 0u);
}

}  // namespace
}  // namespace tolvan
