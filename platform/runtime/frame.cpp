// The one frame order of the game, and the timed calls and routines it runs.
#include <algorithm>
#include <exception>

#include "platform/runtime/animator.h"
#include "platform/runtime/world.h"

namespace tolvan {

void World::Frame(float unscaledDt) {
  // From here until another world runs, game code reads this world's statics.
  MakeCurrent();
  // Clock: values describe this frame from its start.
  time_.frameCount++;
  time_.unscaledDeltaTime = unscaledDt;
  time_.deltaTime = unscaledDt * time_.timeScale;
  time_.unscaledTime += unscaledDt;
  time_.time += time_.deltaTime;

  // 1. input (presses of on-screen controls reached them as they came, between frames)
  input_.BeginFrame(time_.unscaledTime);
  // 1b. per-frame services: results handed back from other threads (downloads, ad network
  // reports) arrive here, so this frame's starts and updates already see them
  services_.PollAll(*this);
  // 2. starts of components that became active before this frame
  RunStarts();
  // 3. fixed steps, 4. their contact events
  RunFixedSteps();
  // 5. updates
  RunPhase(Phase::Update);
  // 6. timed calls and routines
  RunTimedCalls();
  RunRoutines();
  // 6b. the animators' IK pass: the figures are posed for the frame, the hands go to their goals
  RunAnimatorIK();
  // 7. late updates
  RunPhase(Phase::LateUpdate);
  // 8. scene changes requested this frame
  scenes_.ProcessPending();
  // 9. deferred destruction
  FlushDestroyed();
  CompactPhases();
}

void World::RunStarts() {
  std::vector<Ref<Component>> batch;
  batch.swap(startQueue_);
  for (const Ref<Component>& queued : batch) {
    // A Start earlier in the batch may have freed this one: its handle reads as absent.
    Component* c = queued.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;  // starts on its next activation
    c->started_ = true;
    c->Start();
    if (c->enabledCalled_ && !c->object_->pendingDestroy_) AddToPhases(*c);
  }
}

void World::RunPhase(Phase phase) {
  auto& list = phaseLists_[static_cast<size_t>(phase)];
  // Components added during the pass wait for the next frame.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c) continue;
    switch (phase) {
      case Phase::Update:
        c->Update();
        break;
      case Phase::LateUpdate:
        c->LateUpdate();
        break;
      case Phase::FixedUpdate:
        c->FixedUpdate();
        break;
    }
  }
}

void World::RunFixedSteps() {
  if (time_.timeScale <= 0) return;
  // In slow motion the step shrinks with the time scale, so the motion stays smooth
  // at the same number of steps per frame; it never drops below a twentieth.
  float step = baseFixedDelta * std::clamp(time_.timeScale, 0.05f, 1.0f);
  time_.fixedDeltaTime = step;
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  const int kMaxSteps = 16;  // a long hitch is dropped rather than spiralling
  time_.inFixedStep = true;
  while (fixedAccumulator_ >= step * 0.999 && steps < kMaxSteps) {
    fixedAccumulator_ -= step;
    ++steps;
    RunPhase(Phase::FixedUpdate);
    if (physics_) physics_->Step(step);
  }
  time_.inFixedStep = false;
  if (steps == kMaxSteps) fixedAccumulator_ = 0;
  if (physics_ && steps > 0) physics_->DeliverEvents();
}

// ---- timed calls

void World::ScheduleCall(Component& owner, double delay, std::function<void()> fn, bool unscaled) {
  Call c{(unscaled ? time_.unscaledTime : time_.time) + std::max(0.0, delay), callSeq_++, owner.life_, owner.callEpoch_,
         std::move(fn)};
  (unscaled ? unscaledCalls_ : scaledCalls_).push(std::move(c));
}

void World::RunCallQueue(CallQueue& q, double now, uint64_t seqLimit) {
  std::vector<Call> later;  // scheduled during this pass: they wait a frame
  while (!q.empty() && q.top().due <= now + 1e-9) {
    Call c = q.top();
    q.pop();
    if (c.seq >= seqLimit) {
      later.push_back(std::move(c));
      continue;
    }
    auto life = c.owner.lock();
    Component* comp = life ? life->component : nullptr;
    if (!comp || comp->destroyed_ || comp->object_->pendingDestroy_ || comp->callEpoch_ != c.epoch) continue;
    c.fn();
  }
  for (auto& c : later) q.push(std::move(c));
}

void World::RunTimedCalls() {
  uint64_t limit = callSeq_;
  RunCallQueue(scaledCalls_, time_.time, limit);
  RunCallQueue(unscaledCalls_, time_.unscaledTime, limit);
}

// ---- routines

void Routine::promise_type::unhandled_exception() { std::terminate(); }

void World::StartRoutine(Component& owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return;
  h.promise().scaledClock = &time_.time;
  h.promise().unscaledClock = &time_.unscaledTime;
  // Like the design's engine: a routine runs at once up to its first wait.
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  routines_.push_back({owner.life_, owner.routineEpoch_, h, time_.frameCount});
}

static bool WaitOver(const RoutineWait& w, const Time& t) {
  switch (w.kind) {
    case RoutineWait::kScaled:
      return t.time + 1e-9 >= w.due;
    case RoutineWait::kUnscaled:
      return t.unscaledTime + 1e-9 >= w.due;
    case RoutineWait::kFrame:
      return true;
    case RoutineWait::kUntil:
      return !w.until || w.until();
    case RoutineWait::kOperation:
      return !w.op || w.op->isDone;
    case RoutineWait::kNone:
      return true;
  }
  return true;
}

void World::RunRoutines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    auto life = e.owner.lock();
    Component* comp = life ? life->component : nullptr;
    bool alive = comp && !comp->destroyed_ && !comp->object_->pendingDestroy_ && comp->routineEpoch_ == e.epoch &&
                 comp->object_->activeInHierarchy();
    if (!alive) {
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    if (e.startFrame == time_.frameCount) continue;  // already ran up to its first wait this frame
    if (!WaitOver(e.handle.promise().wait, time_)) continue;
    Routine::Handle h = e.handle;
    h.resume();
    // `routines_` may have grown during resume: re-take the entry by index.
    if (h.done()) {
      h.destroy();
      routines_[i].handle = {};
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
                  routines_.end());
}

void World::RunAnimatorIK() {
  if (animators_.empty()) return;
  // A hook may switch animators on or off: walk the list as it was when the pass began.
  std::vector<Component*> batch = animators_;
  for (Component* c : batch) {
    auto* a = static_cast<Animator*>(c);
    if (std::find(animators_.begin(), animators_.end(), c) == animators_.end()) continue;
    if (a->isActiveAndEnabled() && !a->object_->pendingDestroy_) a->RunIK();
  }
}

void World::SetPhysics(std::unique_ptr<FixedStepSystem> p) { physics_ = std::move(p); }

}  // namespace tolvan
