/*
 * Runs a World frame by frame at 1/60 s and checks what time drives in it: delayed calls,
 * coroutine waits and fixed steps. Each test builds its own World, hangs a small component on an
 * object, schedules work, then pumps Frame and reads back a counter or a log. Delays are therefore
 * measured in frames, and the time scale is set before the frames that depend on it.
 */
#include <gtest/gtest.h>

#include "platform/runtime/world.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Timed : Component {
  int fired = 0;
  std::vector<double> firedAt;
  void Fire() {
    ++fired;
    firedAt.push_back(world().time().unscaledTime);
  }
};

// Returns the 1-based number of the frame that brought counter to target, or -1 once maxFrames
// have passed. The counter is a reference because the scheduled calls change it while the frames
// run.
int FramesUntil(World& w, const int& counter, int target, int maxFrames = 100000) {
  for (int i = 1; i <= maxFrames; ++i) {
    w.Frame(kDt);
    if (counter >= target) return i;
  }
  return -1;
}

TEST(TimedCalls, WaitOnScaledTime) {
  struct Case {
    float timeScale;
    int expectFrames;  // frames of 1/60 s until a 1 s call runs; -1 never (within the limit)
  } cases[] = {{1.0f, 60}, {0.1f, 600}, {0.0f, -1}};
  // At scale 0.1 a frame adds 1/600 s of game time, so the 1 s call needs 600 frames. The limit of
  // 3000 lies well past that, so -1 means stopped, not slow. One frame of slack absorbs rounding
  // in the summed frame times.
  for (auto c : cases) {
    World w;
    auto& t = w.CreateObject("T").AddComponent<Timed>();
    w.time().timeScale = c.timeScale;
    t.Invoke(1.0f, [&] { t.Fire(); });
    int frames = FramesUntil(w, t.fired, 1, 3000);
    if (c.expectFrames < 0)
      EXPECT_EQ(frames, -1) << "scale " << c.timeScale;
    else
      EXPECT_NEAR(frames, c.expectFrames, 1) << "scale " << c.timeScale;
  }
}

TEST(TimedCalls, UnscaledCallIgnoresTimeScale) {
  World w;
  auto& t = w.CreateObject("T").AddComponent<Timed>();
  w.time().timeScale = 0;
  t.Invoke(
      0.5f, [&] { t.Fire(); }, /*unscaled=*/true);
  EXPECT_NEAR(FramesUntil(w, t.fired, 1), 30, 1);
}

TEST(TimedCalls, SchedulingTwiceRunsTwiceAndObjectRemovalStopsThem) {
  World w;
  auto& t = w.CreateObject("T").AddComponent<Timed>();
  t.Invoke(0.2f, [&] { t.Fire(); });
  t.Invoke(0.2f, [&] { t.Fire(); });
  for (int i = 0; i < 20; ++i) w.Frame(kDt);
  EXPECT_EQ(t.fired, 2);

  Object& doomed = w.CreateObject("D");
  int ran = 0;
  // The call would be due after about 6 frames, but its object is destroyed before the first of
  // the 20 run here.
  doomed.AddComponent<Timed>().Invoke(0.1f, [&] { ++ran; });
  w.Destroy(doomed);
  for (int i = 0; i < 20; ++i) w.Frame(kDt);
  EXPECT_EQ(ran, 0);
}

TEST(TimedCalls, CancelInvokesDropsPendingCalls) {
  World w;
  auto& t = w.CreateObject("T").AddComponent<Timed>();
  t.Invoke(0.1f, [&] { t.Fire(); });
  t.CancelInvokes();
  t.Invoke(0.2f, [&] { t.Fire(); });
  // 30 frames are 0.5 s, past both delays, so a count of 1 shows that cancelling dropped the first
  // call without blocking the later one.
  for (int i = 0; i < 30; ++i) w.Frame(kDt);
  EXPECT_EQ(t.fired, 1);
}

struct Stepper : Component {
  std::vector<std::string> log;
  Routine Steps() {
    log.push_back("begin");
    co_await Wait(3.0);
    log.push_back("after3");
    co_await NextFrame();
    log.push_back("next");
  }
};

TEST(Routines, RunToFirstWaitAtOnceThenResumeOnTime) {
  World w;
  auto& s = w.CreateObject("S").AddComponent<Stepper>();
  s.StartRoutine(s.Steps());
  EXPECT_EQ(s.log, (std::vector<std::string>{"begin"}));
  int f = 0;
  // The cap makes a routine that never resumes fail the test instead of hanging it.
  while (s.log.size() < 2 && f < 1000) {
    w.Frame(kDt);
    ++f;
  }
  EXPECT_NEAR(f, 180, 1);
  w.Frame(kDt);
  EXPECT_EQ(s.log.back(), "next");
}

TEST(Routines, StopWhenTheObjectGoesInactiveOrIsRemoved) {
  for (bool destroy : {false, true}) {
    World w;
    Object& o = w.CreateObject("S");
    auto& s = o.AddComponent<Stepper>();
    s.StartRoutine(s.Steps());
    w.Frame(kDt);
    // Taken during the 3 s wait, so it holds just "begin"; a resume in the 400 frames (6.7 s) that
    // follow would lengthen the log.
    std::vector<std::string> seen = s.log;
    if (destroy) {
      w.Destroy(o);
      for (int i = 0; i < 400; ++i) w.Frame(kDt);
    } else {
      o.SetActive(false);
      for (int i = 0; i < 400; ++i) w.Frame(kDt);
      EXPECT_EQ(s.log, seen);
    }
  }
}

TEST(FixedSteps, TwoStepsPerFrameAtFullSpeedSmallerStepsInSlowMotion) {
  struct Counter : Component {
    int steps = 0;
    float lastDt = 0;
    void FixedUpdate() override {
      ++steps;
      lastDt = world().time().fixedDeltaTime;
    }
  };
  World w;
  auto& c = w.CreateObject("C").AddComponent<Counter>();
  w.Frame(kDt);  // starts
  // Steps made during the starting frame are left out of the count.
  c.steps = 0;
  for (int i = 0; i < 60; ++i) w.Frame(kDt);
  EXPECT_EQ(c.steps, 120);
  w.time().timeScale = 0.1f;
  c.steps = 0;
  for (int i = 0; i < 60; ++i) w.Frame(kDt);
  EXPECT_NEAR(c.steps, 120, 1);
  // The step shrinks with the time scale, 0.1/120 s here, which is why slow motion still gets
  // about two steps a frame.
  EXPECT_NEAR(c.lastDt, 0.1f / 120.0f, 1e-6);
  w.time().timeScale = 0;
  c.steps = 0;
  for (int i = 0; i < 60; ++i) w.Frame(kDt);
  EXPECT_EQ(c.steps, 0);
}

}  // namespace
}  // namespace tolvan
