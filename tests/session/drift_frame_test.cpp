/*
 * Checks which car states count as a drift and what a drifting frame adds to the score. Each test
 * sets the car's heading and velocity in a ScoreScene, runs frames, and reads the counter, the
 * timeout and the labels from the score manager. The last two tests take away the car or its
 * controller.
 */
#include <gtest/gtest.h>

#include "tests/session/score_fixture.h"

namespace tolvan::testing {
namespace {

// Which frames count as drifting, and what a drifting frame earns.
TEST(DriftFrame, TableOverCarStates) {
  struct Case {
    const char* what;
    float yaw;  // heading off the travel direction, degrees
    float kmh;
    bool backwards;
    bool drifting;
    int pointsPerFrame;
  } cases[] = {
      {"31 deg at 45 km/h", 31, 45, false, true, 4},
      {"exactly 30 deg", 30, 45, false, false, 0},
      {"29 deg", 29, 45, false, false, 0},
      {"exactly 40 km/h", 90, 40, false, true, 4},
      {"39.9 km/h", 90, 39.9f, false, false, 0},
      {"rolling backwards at 40 km/h", 0, 40, true, true, 4},
      {"backwards below drift speed", 0, 39.9f, true, false, 0},
      {"fast and sideways", 60, 130, false, true, 13},
  };
  // The angle must be more than 30 degrees, while a speed of exactly 40 km/h is enough. Rolling
  // backwards puts the heading 180 degrees off the travel, so there only speed decides.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoreScene s;
    s.Drive(c.yaw, c.kmh, c.backwards);
    // Boundary rows must sit exactly on the boundary, or they would test rounding.
    ASSERT_EQ(s.controller->speed(), c.kmh);
    if (c.yaw == 30) {
      ASSERT_EQ(AngleDeg(s.carObject->transform().forward(), s.body->velocity()), 30.0f);
    }
    s.Frames(10);
    EXPECT_EQ(s.score->isDrifting, c.drifting);
    // A frame earns a tenth of the km/h, and the fraction is dropped each frame: 45 km/h is worth
    // 4.5, yet ten frames give 40, not 45.
    EXPECT_EQ(s.score->ScoreCounter, 10 * c.pointsPerFrame);
    EXPECT_EQ(s.score->ScoreText->text, c.drifting ? std::to_string(10 * c.pointsPerFrame) : "");
    EXPECT_EQ(s.score->ScoreCounterTimeout, c.drifting ? 0.0f : 10 * kDt);
  }
}

// The test is made on the flat: climbing, falling or a pitched nose is no slide.
TEST(DriftFrame, VerticalMotionAndPitchAreIgnored) {
  struct Case {
    const char* what;
    Quat heading;
    Vec3 velocity;
    bool drifting;
  } cases[] = {
      {"falling fast while rolling straight", Quat::Identity(), {0, -30, 12.5f}, false},
      {"nose pitched 60 deg up, rolling straight", Quat::Euler(-60, 0, 0), {0, 0, 12.5f}, false},
      {"pitched and sideways", Quat::Euler(-60, 45, 0), {0, 0, 12.5f}, true},
  };
  // 12.5 m/s is 45 km/h, fast enough to drift, so the angle decides. Measured in three dimensions,
  // the falling car would be about 67 degrees off its travel and the pitched one 60, and both
  // would wrongly score.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoreScene s;
    s.carObject->transform().SetRotation(c.heading);
    s.body->SetVelocity(c.velocity);
    s.Frames(3);
    EXPECT_EQ(s.score->isDrifting, c.drifting);
  }
}

TEST(DriftFrame, PointsArePerFrameWhateverTheTimeScale) {
  ScoreScene s;
  s.w.time().timeScale = 0.1f;
  s.Drive(45, 50);
  s.Frames(60);
  // 5 points a frame at 50 km/h for 60 frames, although just 0.1 s of game time has passed.
  EXPECT_EQ(s.score->ScoreCounter, 300);
}

TEST(DriftFrame, UnsetCarDoesNothing) {
  ScoreScene s;
  s.score->PlayerCar = nullptr;
  s.Drive(45, 50);
  // Longer than the wait after which an idle score banks zero and pulses the total, so the unset
  // car is seen to stop the timer as well.
  s.Seconds(5);
  EXPECT_EQ(s.score->ScoreCounter, 0);
  EXPECT_EQ(s.score->ScoreCounterTimeout, 0.0f);
  EXPECT_FALSE(ScoreScene::Anim(s.score->TotalScoreText).GetBool("Scale"));
  EXPECT_EQ(s.score->TotalScoreText->text, "");
}

TEST(DriftFrame, CarWithoutControllerNeverDriftsAndSaysSoOnce) {
  ScoreScene s;
  Object& bare = s.w.CreateObject("Bare");
  // 20 m/s is 72 km/h, straight across the heading: with a controller this would be a drift.
  bare.AddComponent<Rigidbody>().SetVelocity({20, 0, 0});
  s.score->PlayerCar = bare;
  s.Frames(30);
  EXPECT_FALSE(s.score->isDrifting);
  EXPECT_EQ(s.score->ScoreCounter, 0);
  EXPECT_EQ(s.w.log().Count("error: ScoreManager: car \"Bare\" has no CarController; it scores nothing"), 1u);
}

}  // namespace
}  // namespace tolvan::testing
