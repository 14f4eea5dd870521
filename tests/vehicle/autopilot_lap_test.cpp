#include <gtest/gtest.h>

#include <string>

#include "content/demo_run.h"
#include "platform/runtime/object.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {
namespace {

class LapWith : public ::testing::TestWithParam<int> {};

// A lap of the drift track under the autopilot, drifting the corners on purpose: more
// than 30° off the travel at 40 km/h or more, for long stretches, and never spun round.
TEST_P(LapWith, AutopilotCompletesALapWhileDrifting) {
  World world;
  world.log().SetSink([](const std::string&) {});
  DemoOptions o;
  o.carIndex = GetParam();
  DemoResult r = RunDemoLap(world, o);
  SCOPED_TRACE(DescribeDemo(r));
  EXPECT_TRUE(r.completed);
  EXPECT_LT(r.lapTime, 75.0f);
  EXPECT_GT(r.driftSeconds, 6.0f);
  EXPECT_GT(r.longestDrift, 1.2f);
  EXPECT_LT(r.maxDriftAngle, 90.0f);
  EXPECT_GT(r.topSpeed, 80.0f);
}

INSTANTIATE_TEST_SUITE_P(Cars, LapWith, ::testing::Values(0, 1, 2));

TEST(Autopilot, WorldSwitchDrivesThePlayerCarAndOffHandsBack) {
  World world;
  world.log().SetSink([](const std::string&) {});
  DemoOptions o;
  o.timeLimit = 0;  // only set the scene up
  RunDemoLap(world, o);
  auto* car = world.FindObjectOfType<CarController>();
  ASSERT_NE(car, nullptr);
  auto* ap = car->GetComponent<Autopilot>();
  ap->engaged = false;
  for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_LT(car->speed(), 2.0f);  // nobody drives
  world.input().autopilot = true;
  for (int i = 0; i < 240; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_GT(car->speed(), 40.0f);
  EXPECT_GT(ap->lapProgress(), 0.0f);
  world.input().autopilot = false;
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_EQ(car->inputs().throttle, 0.0f);  // the player's controls again, and nobody on them
  EXPECT_FALSE(car->inputs().handbrake);
}

}  // namespace
}  // namespace tolvan
