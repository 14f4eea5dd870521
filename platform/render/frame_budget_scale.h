#pragma once
// How big the 3-D scene is drawn, chosen from the measured frame times: smaller when the
// frame rate falls short of the budget, back up when there is room again. No GL here:
// frame times in, scale out.
#include <cstddef>
#include <vector>

namespace tolvan {

struct FrameBudgetRule {
  float budgetMs = 1000.0f / 60.0f;
  // The scales it may choose, largest first. Few and far apart: each change reallocates
  // the scene's target, and a step just under full size costs more in the stretch to the
  // window (4-6 ms on two rasteriser threads at 1280x720) than its pixels save. Half
  // size is the last resort: the city needs it on two threads to hold 60.
  std::vector<float> steps{1.0f, 0.7f, 0.6f, 0.5f};
  // A step down when the smoothed frame runs over budget × shortAbove (below 57 fps)...
  float shortAbove = 1.05f;
  // ...a step up when it runs under budget × roomBelow, and has for climbWaitS.
  float roomBelow = 0.8f;
  float changeGapS = 0.5f;  // at least this between two changes
  float climbWaitS = 1.0f;  // at a step before climbing from it on room
  // Room does not always show: a display that paces frames (vsync) holds every frame at
  // the budget, and the step back to full size also drops the stretch to the window. So
  // a frame within budget for probeWaitS goes back to full size anyway, to see.
  float probeWaitS = 4.0f;
  // A climb undone within this long was a mistake: the next climb waits twice as long.
  float failedClimbS = 3.0f;
  float maxBackoff = 16.0f;
  float smoothingS = 0.2f;  // time constant of the smoothed frame
  // Longer frames are a stall (a scene loading, the window dragged), not the frame rate.
  float stallMs = 250.0f;
};

class FrameBudgetScale {
 public:
  explicit FrameBudgetScale(FrameBudgetRule rule = {});
  // One picture shown, `frameMs` after the last; the scale to draw the next one at.
  float Frame(float frameMs);
  float scale() const { return rule_.steps[static_cast<size_t>(step_)]; }
  float smoothedMs() const { return smoothed_; }
  // Back to full size with nothing measured (a new quality level, the scale switched on).
  void Reset();

 private:
  void Change(int step);

  FrameBudgetRule rule_;
  int step_ = 0;
  float smoothed_ = 0;  // 0: nothing measured yet
  float sinceChange_ = 0;
  float backoff_ = 1;
  bool climbed_ = false;  // the last change was a climb
  int probeFrom_ = 0;     // the step a probe to full size left, while it may still fail
};

}  // namespace tolvan
