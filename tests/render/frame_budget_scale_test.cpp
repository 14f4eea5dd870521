// The render scale chosen by the frame budget, driven by simulated machines: each gives
// the frame time a scale costs, and the scale chosen feeds the next frame, as in the game.
#include "platform/render/frame_budget_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace tolvan::testing {
namespace {

const float kFloor = FrameBudgetRule{}.steps.back();

struct Change {
  float atS, scale;
};

struct Trace {
  std::vector<Change> changes;
  float finalScale = 1;
  float lowest = 1;
};

// Runs `seconds` of frames; `frameMs(scale, t)` is what a frame at that scale costs at t.
Trace Drive(FrameBudgetScale& f, float seconds, const std::function<float(float, float)>& frameMs) {
  Trace tr;
  float t = 0, scale = f.scale();
  while (t < seconds) {
    float ms = frameMs(scale, t);
    t += ms / 1000;
    float next = f.Frame(ms);
    if (next != scale) tr.changes.push_back({t, next});
    scale = next;
    tr.lowest = std::min(tr.lowest, scale);
  }
  tr.finalScale = scale;
  return tr;
}

// A machine whose frame is a fixed part (game, UI) plus pixels that go with the scale's
// square, plus the stretch to the window whenever the scene is drawn smaller.
std::function<float(float, float)> Machine(float fixedMs, float fullPixelsMs, float stretchMs = 3) {
  return [=](float s, float) { return fixedMs + fullPixelsMs * s * s + (s < 1 ? stretchMs : 0); };
}

float MinGap(const Trace& tr) {
  float gap = std::numeric_limits<float>::infinity();
  for (size_t i = 1; i < tr.changes.size(); ++i) gap = std::min(gap, tr.changes[i].atS - tr.changes[i - 1].atS);
  return gap;
}

TEST(FrameBudgetScale, SettlesWhereTheMachineHoldsTheBudgetWithoutPumping) {
  struct Case {
    const char* what;
    std::function<float(float, float)> machine;
    float settled;      // the scale it ends at
    size_t maxChanges;  // over a minute: the steps down, and climbs to see that fail ever more rarely
  } cases[] = {
      {"fast enough at full size", Machine(4, 11), 1.0f, 0},
      {"short at full size, holds at 0.7", Machine(3, 15), 0.7f, 11},
      {"holds only at the floor", Machine(4, 30), kFloor, 9},
      {"short even at the floor: goes no lower", Machine(10, 40), kFloor, 3},
      // 16.2 ms at full size, jittering by ±4 ms: it holds 60 on the whole, so it stays.
      {"noisy but holding", [](float s, float t) { return 4 + 12.2f * s * s + 4 * std::sin(t * 97); }, 1.0f, 0},
  };
  for (const Case& c : cases) {
    FrameBudgetScale f;
    Trace tr = Drive(f, 60, c.machine);
    EXPECT_FLOAT_EQ(tr.finalScale, c.settled) << c.what;
    EXPECT_LE(tr.changes.size(), c.maxChanges) << c.what;
    EXPECT_GE(MinGap(tr), 0.5f) << c.what;
    EXPECT_GE(tr.lowest, kFloor) << c.what;
  }
}

TEST(FrameBudgetScale, ClimbsBackWhenTheLoadPasses) {
  // A heavy stretch (twenty cars smoking) for 5 s, then the light track again.
  FrameBudgetScale f;
  Trace tr = Drive(f, 20, [](float s, float t) { return (t < 5 ? 12.0f : 4.0f) + 12 * s * s; });
  EXPECT_LT(tr.lowest, 1.0f);
  EXPECT_FLOAT_EQ(tr.finalScale, 1.0f);
  ASSERT_FALSE(tr.changes.empty());
  EXPECT_LT(tr.changes.back().atS, 10.0f) << "back at full size within 5 s of the load passing";
}

TEST(FrameBudgetScale, FindsFullSizeWhereOnlyDroppingTheStretchPays) {
  // After a slow patch: 13 ms at full size, but 14.4 at 0.7 with the 6 ms stretch to the
  // window, so the last step below full size shows no room.
  FrameBudgetScale f;
  Trace tr = Drive(f, 30, [](float s, float t) { return t < 2 ? 30.0f : Machine(4, 9, 6)(s, t); });
  EXPECT_FLOAT_EQ(tr.lowest, kFloor);
  EXPECT_FLOAT_EQ(tr.finalScale, 1.0f);
  ASSERT_FALSE(tr.changes.empty());
  EXPECT_LT(tr.changes.back().atS, 15.0f);
}

TEST(FrameBudgetScale, ClimbsBackOnAPacedDisplayWhereNoFrameShowsRoom) {
  // Vsync: 30 fps for 3 s (a slow patch), then every frame takes exactly the display's
  // interval whatever its size.
  FrameBudgetScale f;
  Trace tr = Drive(f, 40, [](float, float t) { return t < 3 ? 33.3f : 1000.0f / 60; });
  EXPECT_FLOAT_EQ(tr.lowest, kFloor);
  EXPECT_FLOAT_EQ(tr.finalScale, 1.0f);
}

TEST(FrameBudgetScale, AClimbThatFailsWaitsLongerBeforeTheNext) {
  // Holds at 0.7 with no room to show (16 ms), falls short at 0.8: each probe up fails.
  FrameBudgetScale f;
  Trace tr = Drive(f, 120, [](float s, float) { return s > 0.75f ? 19.0f : 16.0f; });
  std::vector<float> climbs;
  for (size_t i = 1; i < tr.changes.size(); ++i)
    if (tr.changes[i].scale > tr.changes[i - 1].scale) climbs.push_back(tr.changes[i].atS);
  ASSERT_GE(climbs.size(), 3u);
  for (size_t i = 2; i < climbs.size(); ++i)
    EXPECT_GT(climbs[i] - climbs[i - 1], (climbs[i - 1] - climbs[i - 2]) * 1.5f) << "climb " << i;
  EXPECT_LE(climbs.size(), 6u) << "a failing probe every few seconds is pumping";
}

TEST(FrameBudgetScale, StallsAndNonsenseAreNotAFrameRate) {
  FrameBudgetScale f;
  // A scene loading in one long frame, and frames of no length, between good ones.
  for (int i = 0; i < 600; ++i) {
    float ms = i % 100 == 50 ? 2000.0f : 15.0f;
    if (i % 100 == 70) ms = std::numeric_limits<float>::quiet_NaN();
    if (i % 100 == 80) ms = 0;
    if (i % 100 == 90) ms = -5;
    EXPECT_FLOAT_EQ(f.Frame(ms), 1.0f) << "frame " << i;
  }
  EXPECT_NEAR(f.smoothedMs(), 15.0f, 0.01f);
}

TEST(FrameBudgetScale, ResetStartsAtFullSizeAfresh) {
  FrameBudgetScale f;
  Drive(f, 5, Machine(10, 30));
  ASSERT_FLOAT_EQ(f.scale(), kFloor);
  f.Reset();
  EXPECT_FLOAT_EQ(f.scale(), 1.0f);
  EXPECT_EQ(f.smoothedMs(), 0.0f);
  // Fresh: the first short frames do not step down at once.
  EXPECT_FLOAT_EQ(f.Frame(30), 1.0f);
}

}  // namespace
}  // namespace tolvan::testing
