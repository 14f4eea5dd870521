// The drift track as built: its markers and a course of corners that closes.
#include "content/maps/drift_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/runtime/object.h"

namespace tolvan {
namespace {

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
