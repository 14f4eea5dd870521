/*
 * Drives a car into solid and trigger colliders and along the road, and checks what each contact
 * reports. A wall reaches the car's collision hook and crash count, while a trigger box sees the
 * car's name and tag and leaves the count at zero. Each test builds its own world through the
 * fixture, steps it by frames, then reads the car or a recorder filled by the callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

// Both lists grow together, so one index means the same entry in each and the size counts entries.
class ZoneWatcher : public Component {
 public:
  std::vector<std::string> names, tags;
  void OnTriggerEnter(Object& o) override {
    names.push_back(o.name);
    tags.push_back(o.tag);
  }
};

struct Hook {
  std::vector<std::pair<std::string, float>> calls;
};

class WallHit : public ::testing::TestWithParam<float> {};

// The car coasts into a wall at a known speed; the hook hears the wall's name and
// that speed, after the car has counted the crash itself.
TEST_P(WallHit, HookGetsTheOtherNameAndTheImpactSpeed) {
  const float speed = GetParam();
  VehicleFixture f;
  Object& wall = f.world.CreateObject("Wall");
  wall.transform().localPosition = {0, 1, 14};
  wall.AddComponent<BoxCollider>().size = {20, 2, 1};
  CarController& car = f.Spawn();
  Hook hook;
  car.onCollision = [&](const std::string& name, float rel) {
    EXPECT_EQ(car.crashCount(), int(hook.calls.size()) + 1);
    hook.calls.emplace_back(name, rel);
  };
  f.Frames(30);
  car.rigidbody()->SetVelocity({0, 0, speed});
  float last = speed;
  // The speed is read before each step, so when the hook fires it holds the speed going into the
  // wall, after any coasting loss. The 600 frame cap turns a missed wall into a failed assertion,
  // not an endless loop.
  for (int i = 0; i < 600 && hook.calls.empty(); ++i) {
    last = car.rigidbody()->velocity().z;
    f.Frames(1);
  }
  ASSERT_FALSE(hook.calls.empty());
  EXPECT_EQ(hook.calls[0].first, "Wall");
  // The margin scales with speed: an arrival at 20 m/s allows 1.3 m/s either way.
  EXPECT_NEAR(hook.calls[0].second, last, 0.05f * last + 0.3f);
  EXPECT_NEAR(car.lastCrashSpeed(), hook.calls[0].second, 1e-6f);
  EXPECT_GT(last, speed * 0.75f);  // it really arrived near the set speed
}

INSTANTIATE_TEST_SUITE_P(Speeds, WallHit, ::testing::Values(8.0f, 20.0f, 30.0f));

TEST(CarContacts, TriggerSeesTheCarByNameAndTag) {
  VehicleFixture f;
  Object& zone = f.world.CreateObject("Zone");
  zone.transform().localPosition = {0, 1.5f, 60};
  // Centred at z 60 and 6 m deep, the box spans z 57 to 63, so passing 70 means the car has left
  // it.
  auto& box = zone.AddComponent<BoxCollider>();
  box.size = {16, 3, 6};
  box.isTrigger = true;
  auto& watcher = zone.AddComponent<ZoneWatcher>();
  CarController& car = f.Spawn();
  f.world.input().SetHeld(Control::Gas, true);
  f.Seconds(6);
  ASSERT_EQ(watcher.names.size(), 1u);
  EXPECT_EQ(watcher.names[0], "Vandal(Clone)");
  EXPECT_EQ(watcher.tags[0], "Player");
  EXPECT_GT(car.transform().position().z, 70.0f);  // drove straight through
  EXPECT_EQ(car.crashCount(), 0);
}

TEST(CarContacts, DrivingOnTheGroundIsNotACrash) {
  VehicleFixture f;
  CarController& car = f.Spawn(2);
  f.SpeedUpTo(car, 120);
  f.world.input().SetHeld(Control::Brake, true);
  f.Seconds(4);
  EXPECT_EQ(car.crashCount(), 0);
}

}  // namespace
}  // namespace tolvan
