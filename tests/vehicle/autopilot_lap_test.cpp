#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/demo_run.h"
#include "content/maps/drift_track.h"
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

TEST(DriftTrack, HasItsMarkersAndACourseThatCloses) {
  World world;
  BuildDriftTrack(world, *world.scenes().GetActiveScene());
  EXPECT_NE(world.Find("CarPos"), nullptr);
  for (int k = 0; k < 10; ++k)
    EXPECT_NE(world.Find("DriftTrack/SpawnPoints/SpawnPoint" + std::to_string(k)), nullptr) << k;
  EXPECT_EQ(world.FindObjectsWithTag("SlowMoCam").size(), 3u);
  auto course = DriftTrackCourse(2.0f);
  ASSERT_GT(course.size(), 100u);
  EXPECT_LT(Distance(course.back().position, course.front().position), 2.5f);
  // Corners of several radii, both ways.
  float tightest = 0, widest = 1e9f;
  bool left = false;
  for (auto& p : course)
    if (p.curvature != 0) {
      tightest = std::max(tightest, std::fabs(p.curvature));
      widest = std::min(widest, std::fabs(p.curvature));
      left = left || p.curvature < 0;
    }
  EXPECT_NEAR(1.0f / tightest, 25.0f, 0.1f);
  EXPECT_NEAR(1.0f / widest, 60.0f, 0.1f);
  EXPECT_TRUE(left);
}

}  // namespace
}  // namespace tolvan
