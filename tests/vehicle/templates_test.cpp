/*
 * Spawns cars from incomplete templates and checks that missing parts are logged or filled in
 * while the world keeps running.
 */
#include <gtest/gtest.h>

#include "content/cars.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

TEST(CarTemplates, CarWithoutWheelsLogsAndStillSpawns) {
  VehicleFixture f;
  std::vector<std::string> lines;
  f.world.log().SetSink([&](const std::string& l) { lines.push_back(l); });
  Object& tpl = f.world.CreatePrefab("Brick");
  // The box is 1 m high and the ground's top is at y = 0, so once it has landed its centre rests
  // at 0.5, the height checked below.
  tpl.AddComponent<BoxCollider>().size = {1.8f, 1, 4};
  tpl.AddComponent<Rigidbody>().mass = 1000;
  tpl.AddComponent<CarController>();
  Object& car = f.world.Instantiate(tpl, {0, 2, 0}, Quat::Identity());
  f.world.input().SetHeld(Control::Gas, true);
  f.Seconds(2);
  EXPECT_TRUE(f.world.log().Contains("error: car \"Brick(Clone)\" has no wheels: it will not drive"));
  // Two seconds are 120 frames, so a count of one shows that the error isn't repeated each frame.
  EXPECT_EQ(f.world.log().Count("error: car \"Brick(Clone)\" has no wheels: it will not drive"), 1u);
  // It is there, it fell onto the ground, and the gas does nothing.
  EXPECT_NEAR(car.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(car.transform().position().z, 0.0f, 0.01f);
  EXPECT_TRUE(car.activeInHierarchy());

  Object& loose = f.world.CreatePrefab("Loose");
  loose.AddComponent<CarController>();
  f.world.Instantiate(loose);
  f.Frames(2);
  EXPECT_TRUE(f.world.log().Contains("error: car \"Loose(Clone)\" has no Rigidbody: it will not move"));
}

TEST(CarTemplates, WheelListLeftEmptyIsFilledFromTheWheelsBelow) {
  VehicleFixture f;
  CarSpec spec = CarSpecs()[0];
  spec.name = "Kit";
  Object& tpl = BuildCarTemplate(f.world, spec);
  // Only the list is emptied, on the template and before the copy is made; the wheel objects stay
  // below it, and the copy has to find all four.
  tpl.GetComponent<CarController>()->wheels.clear();
  Object& car = f.world.Instantiate(tpl, {0, 0.3f, 0}, Quat::Identity());
  auto* cc = car.GetComponent<CarController>();
  EXPECT_EQ(cc->wheels.size(), 4u);
  f.world.input().SetHeld(Control::Gas, true);
  f.Seconds(2);
  EXPECT_GT(cc->speed(), 20.0f);
}

}  // namespace
}  // namespace tolvan
