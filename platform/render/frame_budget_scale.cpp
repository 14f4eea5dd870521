#include "platform/render/frame_budget_scale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvan {

FrameBudgetScale::FrameBudgetScale(FrameBudgetRule rule) : rule_(std::move(rule)) {
  if (rule_.steps.empty()) rule_.steps = {1.0f};
}

void FrameBudgetScale::Reset() {
  step_ = 0;
  smoothed_ = 0;
  sinceChange_ = 0;
  backoff_ = 1;
  climbed_ = false;
  probeFrom_ = 0;
}

void FrameBudgetScale::Change(int step) {
  probeFrom_ = 0;
  bool climb = step < step_;
  if (!climb && climbed_ && sinceChange_ < rule_.failedClimbS) backoff_ = std::min(backoff_ * 2, rule_.maxBackoff);
  step_ = step;
  climbed_ = climb;
  sinceChange_ = 0;
}

float FrameBudgetScale::Frame(float frameMs) {
  if (!(frameMs > 0) || frameMs > rule_.stallMs) return scale();  // NaN, zero or a stall: not a frame rate
  sinceChange_ += frameMs / 1000;
  float k = 1 - std::exp(-frameMs / 1000 / rule_.smoothingS);
  smoothed_ = smoothed_ > 0 ? smoothed_ + (frameMs - smoothed_) * k : frameMs;
  // A climb that has held past the time it could fail in earns back some trust.
  if (climbed_ && sinceChange_ >= rule_.failedClimbS) {
    backoff_ = std::max(1.0f, backoff_ / 2);
    climbed_ = false;
    probeFrom_ = 0;
  }
  if (sinceChange_ < rule_.changeGapS) return scale();
  const int last = static_cast<int>(rule_.steps.size()) - 1;
  if (smoothed_ > rule_.budgetMs * rule_.shortAbove) {
    // A probe to full size that falls short goes straight back to where it held.
    if (probeFrom_ > 0 && climbed_)
      Change(probeFrom_);
    else if (step_ < last)
      Change(step_ + 1);
  } else if (step_ > 0) {
    bool room = smoothed_ < rule_.budgetMs * rule_.roomBelow && sinceChange_ >= rule_.climbWaitS * backoff_;
    bool probe = sinceChange_ >= rule_.probeWaitS * backoff_;
    // A probe tries full size itself: it draws straight into the window with no stretch,
    // so it can be cheaper than the step just under it, which a climb by steps never sees.
    if (probe) {
      int from = step_;
      Change(0);
      probeFrom_ = from;
    } else if (room) {
      Change(step_ - 1);
    }
  }
  return scale();
}

}  // namespace tolvan
