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
}

void FrameBudgetScale::Change(int step) {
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
  }
  if (sinceChange_ < rule_.changeGapS) return scale();
  const int last = static_cast<int>(rule_.steps.size()) - 1;
  if (smoothed_ > rule_.budgetMs * rule_.shortAbove) {
    if (step_ < last) Change(step_ + 1);
  } else if (step_ > 0) {
    bool room = smoothed_ < rule_.budgetMs * rule_.roomBelow && sinceChange_ >= rule_.climbWaitS * backoff_;
    bool probe = sinceChange_ >= rule_.probeWaitS * backoff_;
    if (room || probe) Change(step_ - 1);
  }
  return scale();
}

}  // namespace tolvan
