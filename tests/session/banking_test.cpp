#include <gtest/gtest.h>

#include <climits>

#include "tests/session/score_fixture.h"

namespace tolvan::testing {
namespace {

bool Scaled(const Ref<Text>& label) {
  Animator& a = ScoreScene::Anim(label);
  return a.GetBool("Scale") && !a.GetBool("DeScale");
}
bool Descaled(const Ref<Text>& label) {
  Animator& a = ScoreScene::Anim(label);
  return !a.GetBool("Scale") && a.GetBool("DeScale");
}

TEST(Banking, DriftWithMultiplierBanksThreeSecondsAfterItsLastFrame) {
  ScoreScene s;
  ScoreManager& m = *s.score;
  s.Drive(45, 50);
  s.Frames(50);
  m.IncreaseMultiplier();
  m.IncreaseMultiplier();
  EXPECT_EQ(m.ScoreMultiplierText->text, "");  // the label catches up on the next drifting frame
  EXPECT_TRUE(Scaled(m.ScoreMultiplierText));
  s.Frames(50);
  EXPECT_EQ(m.ScoreCounter, 500);
  EXPECT_EQ(m.ScoreMultiplierText->text, "X3");

  s.Stop();
  s.Frames(174);  // 2.9 s of cooling
  EXPECT_EQ(m.TotalScoreCounter, 0);
  EXPECT_EQ(m.ScoreCounter, 500);
  EXPECT_FALSE(m.isDrifting);
  EXPECT_TRUE(Descaled(m.ScoreMultiplierText));  // its pulse ended a second after the raise
  s.Frames(12);                                  // 3.1 s
  EXPECT_EQ(m.TotalScoreCounter, 1500);
  EXPECT_EQ(m.ScoreCounter, 0);
  EXPECT_EQ(m.ScoreMultiplier, 1);
  EXPECT_EQ(m.TotalScoreText->text, "1500");
  EXPECT_EQ(m.ScoreText->text, "");
  EXPECT_EQ(m.ScoreMultiplierText->text, "");
  EXPECT_TRUE(Scaled(m.TotalScoreText));
  s.Seconds(1.05);
  EXPECT_TRUE(Descaled(m.TotalScoreText));
  s.Seconds(5);  // idle: nothing more is banked or pulsed
  EXPECT_EQ(m.TotalScoreCounter, 1500);
  EXPECT_TRUE(Descaled(m.TotalScoreText));
}

TEST(Banking, FreshScoreBanksZeroWithAPulseAfterTheThreshold) {
  ScoreScene s;
  s.Frames(174);
  EXPECT_FALSE(Scaled(s.score->TotalScoreText));
  s.Frames(12);
  EXPECT_TRUE(Scaled(s.score->TotalScoreText));
  EXPECT_EQ(s.score->TotalScoreText->text, "0");
  EXPECT_GE(s.score->ScoreCounterTimeout, s.score->TimeoutThreshold);
}

// The bank waits on game time: in slow motion the window is ten times longer in real time.
TEST(Banking, TimerRunsOnScaledTime) {
  struct Case {
    float timeScale;
    int framesBefore, framesAfter;  // still cooling at the first, banked by the second
  } cases[] = {{1.0f, 174, 186}, {0.1f, 1740, 1860}, {0.0f, 3000, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    ScoreScene s;
    s.Slide(100);
    s.w.time().timeScale = c.timeScale;
    s.Frames(c.framesBefore);
    EXPECT_EQ(s.score->TotalScoreCounter, 0);
    s.Frames(c.framesAfter - c.framesBefore);
    EXPECT_EQ(s.score->TotalScoreCounter, c.timeScale > 0 ? 100 : 0);
  }
}

TEST(Banking, SlidesInsideTheWindowJoinAndShareTheMultiplier) {
  struct Case {
    const char* what;
    double gapSeconds;
    int total;
  } cases[] = {
      {"2 s apart: one drift of 1000 at x2", 2.0, 2000},
      {"3.5 s apart: 500 at x2 banked, then 500 at x1", 3.5, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoreScene s;
    s.score->IncreaseMultiplier();
    s.Slide(500);
    s.Seconds(c.gapSeconds);
    s.Slide(500);
    s.Seconds(3.2);
    EXPECT_EQ(s.score->TotalScoreCounter, c.total);
  }
}

TEST(Banking, HitLosesTheDriftAndBlocksDriftingForOneSecond) {
  ScoreScene s;
  ScoreManager& m = *s.score;
  s.Drive(45, 50);
  s.Frames(100);
  m.IncreaseMultiplier();
  m.DropScore();
  EXPECT_EQ(m.ScoreCounter, 0);
  EXPECT_EQ(m.ScoreMultiplier, 1);
  EXPECT_TRUE(m.DriftPenalty);
  EXPECT_EQ(m.ScoreText->text, "500");  // the number stays while the drop plays
  Animator& a = ScoreScene::Anim(m.ScoreText);
  EXPECT_TRUE(a.GetBool("Drop"));
  EXPECT_FALSE(a.GetBool("DropReturn"));

  s.Frames(57);  // still at full slide, inside the penalty
  EXPECT_FALSE(m.isDrifting);
  EXPECT_EQ(m.ScoreCounter, 0);
  s.Frames(4);  // the penalty has run out: this frame drifts again
  EXPECT_FALSE(m.DriftPenalty);
  EXPECT_FALSE(a.GetBool("Drop"));
  EXPECT_TRUE(a.GetBool("DropReturn"));
  EXPECT_TRUE(m.isDrifting);
  EXPECT_GT(m.ScoreCounter, 0);
  EXPECT_LE(m.ScoreCounter, 15);

  // The lost points are never banked; only the new slide is.
  int fresh = m.ScoreCounter;
  s.Stop();
  s.Seconds(3.2);
  EXPECT_EQ(m.TotalScoreCounter, fresh);
}

TEST(Banking, HitThenRestBanksZeroAndClearsTheLabel) {
  ScoreScene s;
  s.Slide(500);
  s.score->DropScore();
  s.Seconds(1.1);
  EXPECT_EQ(s.score->ScoreText->text, "");
  s.Seconds(2.1);
  EXPECT_EQ(s.score->TotalScoreCounter, 0);
  EXPECT_TRUE(Scaled(s.score->TotalScoreText));
}

TEST(Banking, EndCountingBanksAtOnceWithTheMultiplierAndNotAgain) {
  ScoreScene s;
  ScoreManager& m = *s.score;
  m.IncreaseMultiplier();
  s.Drive(45, 50);
  s.Frames(100);
  m.EndCounting();
  EXPECT_EQ(m.TotalScoreCounter, 1000);
  EXPECT_EQ(m.ScoreCounter, 0);
  EXPECT_EQ(m.ScoreMultiplier, 1);
  EXPECT_EQ(m.TotalScoreText->text, "1000");
  EXPECT_EQ(m.ScoreText->text, "");
  EXPECT_EQ(m.ScoreMultiplierText->text, "X2");  // left as it was
  EXPECT_TRUE(Scaled(m.TotalScoreText));
  EXPECT_EQ(m.ScoreCounterTimeout, m.TimeoutThreshold + 1);

  s.Stop();
  s.Seconds(1.05);
  EXPECT_TRUE(Descaled(m.TotalScoreText));
  s.Seconds(5);
  EXPECT_EQ(m.TotalScoreCounter, 1000);
  EXPECT_TRUE(Descaled(m.TotalScoreText));  // no second bank of the same drift
}

// The 32-bit counters stop at their top instead of wrapping.
TEST(Banking, CountersSaturateAtTheIntRange) {
  {
    SCOPED_TRACE("bank past the top");
    ScoreScene s;
    s.score->TotalScoreCounter = INT32_MAX - 10;
    s.score->ScoreCounter = 1'000'000;
    s.score->ScoreMultiplier = 5000;
    s.score->EndCounting();
    EXPECT_EQ(s.score->TotalScoreCounter, INT32_MAX);
  }
  {
    SCOPED_TRACE("live counter at the top keeps drifting");
    ScoreScene s;
    s.score->ScoreCounter = INT32_MAX - 1;
    s.Drive(45, 200);
    s.Frames(3);
    EXPECT_EQ(s.score->ScoreCounter, INT32_MAX);
    EXPECT_EQ(s.score->ScoreText->text, "2147483647");
  }
  {
    SCOPED_TRACE("multiplier at the top");
    ScoreScene s;
    s.score->ScoreMultiplier = INT32_MAX;
    s.score->IncreaseMultiplier();
    EXPECT_EQ(s.score->ScoreMultiplier, INT32_MAX);
  }
}

// Large counters pick up single-precision rounding of the sum, as the score always did.
TEST(Banking, AccrualIsASinglePrecisionSumTruncated) {
  ScoreScene s;
  s.score->ScoreCounter = 16'777'217;  // 2^24 + 1: not a float
  s.Drive(45, 45);                     // 4.5 a frame
  s.Frames(1);
  EXPECT_EQ(s.score->ScoreCounter, 16'777'220);  // the float sum lands on 2^24 + 4
}

}  // namespace
}  // namespace tolvan::testing
