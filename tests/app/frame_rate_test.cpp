/*
 * Drives a frame rate meter with made-up timestamps instead of a real clock, so the tests need no
 * waiting. Feed moves a time point on by one period per picture, reports the picture with its
 * scene, and drains the meter's verdict. It returns the end time, which the next call continues
 * from, so time runs on unbroken from scene to scene.
 */
#include "app/lib/frame_rate.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Clock = FrameRateMeter::Clock;

// Feeds `seconds` of pictures at `rate` per second, starting at `t`; returns the end time.
Clock::time_point Feed(FrameRateMeter& m, Clock::time_point t, double rate, double seconds, const std::string& scene,
                       std::vector<std::string>* verdicts = nullptr) {
  auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  for (int i = 0; i < static_cast<int>(rate * seconds); ++i) {
    t += step;
    m.Frame(t, scene, "Medium");
    // The verdict is taken after every picture, even when the caller passes no list, so a message
    // is matched to the stretch that caused it.
    if (std::string v = m.TakeVerdict(); !v.empty() && verdicts) verdicts->push_back(v);
  }
  return t;
}

TEST(FrameRateMeter, MeasuresTheLastSecondAndJudgesEachSceneOnce) {
  FrameRateMeter m;
  std::vector<std::string> verdicts;
  auto t = Feed(m, Clock::time_point{}, 60, 6, "Menu", &verdicts);
  EXPECT_NEAR(m.fps(), 60, 1);
  EXPECT_FALSE(m.short60());
  EXPECT_TRUE(verdicts.empty()) << "60 fps holds: nothing to say";

  t = Feed(m, t, 30, 6, "Track", &verdicts);
  EXPECT_NEAR(m.fps(), 30, 1);
  EXPECT_TRUE(m.short60());
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_NE(verdicts[0].find("Medium draws 30 fps in Track"), std::string::npos) << verdicts[0];
  EXPECT_NE(m.Readout().find("below 60"), std::string::npos);

  // Staying in the scene says nothing more; a scene that holds 60 clears the warning.
  t = Feed(m, t, 30, 6, "Track", &verdicts);
  EXPECT_EQ(verdicts.size(), 1u);
  Feed(m, t, 60, 6, "Menu", &verdicts);
  EXPECT_FALSE(m.short60());
  EXPECT_EQ(m.Readout().find("below"), std::string::npos) << m.Readout();
}

TEST(FrameRateMeter, ASlowFirstSecondOfASceneIsNotHeldAgainstIt) {
  FrameRateMeter m;
  std::vector<std::string> verdicts;
  // The slow pictures stop at nine tenths of kSettle, so all of them fall inside the settling
  // time.
  auto t = Feed(m, Clock::time_point{}, 10, FrameRateMeter::kSettle * 0.9, "Track", &verdicts);
  Feed(m, t, 60, 5, "Track", &verdicts);
  EXPECT_TRUE(verdicts.empty());
  EXPECT_FALSE(m.short60());
}

}  // namespace
}  // namespace tolvan
