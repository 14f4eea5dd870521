#include <gtest/gtest.h>

#include <cmath>

#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

struct CurvePoint {
  float slip, value;
};

TEST(FrictionCurve, RisesToTheExtremumFallsToTheAsymptoteAndStays) {
  WheelFrictionCurve c{0.2f, 1.0f, 0.8f, 0.6f, 1.5f};
  for (CurvePoint p : {CurvePoint{0, 0},
                       {0.1f, 1.5f * 0.75f},
                       {0.2f, 1.5f},
                       {-0.2f, 1.5f},
                       {0.5f, 1.5f * 0.8f},
                       {0.8f, 1.5f * 0.6f},
                       {3.0f, 1.5f * 0.6f},
                       {-3.0f, 1.5f * 0.6f}})
    EXPECT_NEAR(c.Evaluate(p.slip), p.value, 1e-4f) << p.slip;
  float last = 0;
  for (float s = 0; s <= 0.2f; s += 0.01f) {
    EXPECT_GE(c.Evaluate(s), last);
    last = c.Evaluate(s);
  }
}

TEST(EngineCurve, InterpolatesBetweenPointsAndCutsAboveTheLimit) {
  EngineSpec e;
  e.torqueCurve = {{1000, 200}, {3000, 300}, {6000, 250}};
  e.maxRpm = 6500;
  for (CurvePoint p :
       {CurvePoint{500, 200}, {1000, 200}, {2000, 250}, {4500, 275}, {6000, 250}, {6400, 250}, {6600, 0}})
    EXPECT_NEAR(e.TorqueAt(p.slip), p.value, 1e-3f) << p.slip;
}

TEST(Wheels, SuspensionDistanceSetsTheRideHeight) {
  auto restHeight = [](float suspension) {
    VehicleFixture f;
    CarController& car = f.Spawn();
    for (auto& w : car.wheels) w->wheelCollider()->suspensionDistance = suspension;
    f.Seconds(3);
    EXPECT_LT(car.rigidbody()->velocity().Length(), 0.05f);
    return car.transform().position().y;
  };
  float low = restHeight(0.01f), normal = restHeight(0.14f), high = restHeight(0.4f);
  EXPECT_LT(low, normal - 0.03f);
  // The springs follow the travel, leaving a third of it: a third of the extra travel.
  EXPECT_NEAR(high - normal, 0.26f / 3.0f, 0.02f);
}

TEST(Wheels, CamberRealignTurnsTheDrawnWheelAtOnceOutwardOnBothSides) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  f.Frames(30);
  for (auto& w : car.wheels) {
    w->camber = 6;
    w->Realign();
    EXPECT_FLOAT_EQ(w->wheelCollider()->camber, 6.0f);
    // The wheel's axle tilts: its top leans towards the car's centre line.
    Vec3 up = w->wheelModel->transform().up();
    float side = w->wheelCollider()->LocalCenter().x < 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(std::asin(side * up.x) * kRad2Deg, 6.0f, 0.5f) << w->object().name;
  }
}

TEST(Wheels, CentreOfMassFollowsItsMarkerEveryStep) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  f.Frames(30);
  Object* marker = car.COM.get();
  marker->transform().localPosition = {0, 0.4f, 1.0f};
  f.Frames(1);
  Vec3 com = car.rigidbody()->centerOfMass;
  EXPECT_NEAR(com.z, 1.0f, 1e-4f);
  EXPECT_NEAR(com.y, 0.4f, 1e-4f);
  // Pitched forward onto the nose by a far-forward centre of mass.
  marker->transform().localPosition = {0, 0.4f, 2.4f};
  f.Seconds(2);
  EXPECT_LT(car.transform().forward().y, -0.005f);
}

TEST(Wheels, GroundedWheelsReportTheirContactAndSpinWithTheRoad) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  f.SpeedUpTo(car, 50);
  f.world.input().SetHeld(Control::Gas, true);
  f.Frames(30);
  for (auto& w : car.wheels) {
    WheelCollider* wc = w->wheelCollider();
    WheelHit hit;
    ASSERT_TRUE(wc->GetGroundHit(hit)) << w->object().name;
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_GT(hit.force, 1000.0f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // Free wheels roll with the car; driven ones on full throttle turn at least as fast.
    float surface = wc->angularVelocity() * wc->radius;
    if (!w->canPower)
      EXPECT_NEAR(surface, car.forwardSpeed(), 0.05f * car.forwardSpeed()) << w->object().name;
    else
      EXPECT_GT(surface, car.forwardSpeed() * 0.98f) << w->object().name;
  }
  car.rigidbody()->SetVelocity({0, 8, 0});  // launched: wheels leave the ground
  f.Frames(12);
  EXPECT_FALSE(car.wheels[0]->wheelCollider()->isGrounded());
}

// Destroys an object from its update, after the frame's physics steps have run.
struct DestroysAfterTheSteps : Component {
  ObjectRef target;
  void Update() override {
    if (Object* o = target.get()) world().Destroy(*o);
  }
};

TEST(Wheels, TheGroundHitForgetsAColliderDestroyedUnderTheWheel) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  f.Seconds(1);
  WheelCollider* wc = car.wheels[0]->wheelCollider();
  WheelHit hit;
  ASSERT_TRUE(wc->GetGroundHit(hit));
  ASSERT_TRUE(hit.collider);
  Object& ground = hit.collider->object();
  EXPECT_EQ(ground.name, "Sand");
  f.world.CreateObject("Quake").AddComponent<DestroysAfterTheSteps>().target = ObjectRef(ground);
  f.Frames(1);
  // The wheel last touched the ground in this frame's steps; the ground is gone since.
  ASSERT_TRUE(wc->GetGroundHit(hit));
  EXPECT_TRUE(hit.collider == nullptr);
}

}  // namespace
}  // namespace tolvan
