#pragma once
// Routines: C++20 coroutines that wait between their steps, the way the game's
// designs read ("wait 3 s, then load"). A routine runs at once up to its first
// wait; World resumes it in the timed-calls phase of the frame its wait is over.
//
//   Routine Splash::Run() { co_await Wait(3.0f); world().scenes().LoadScene(1); }
#include <coroutine>
#include <functional>
#include <memory>

namespace tolvan {

struct AsyncOperation;

struct RoutineWait {
  enum Kind { kNone, kScaled, kUnscaled, kFrame, kUntil, kOperation } kind = kNone;
  double seconds = 0;  // for kScaled and kUnscaled: the delay, turned into a due time on suspend
  double due = 0;
  std::function<bool()> until;
  std::shared_ptr<AsyncOperation> op;
};

struct Routine {
  struct promise_type {
    RoutineWait wait;
    double* scaledClock = nullptr;  // set by World before the first resume
    double* unscaledClock = nullptr;
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle(h) {}
  Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle) handle.destroy();
      handle = o.handle;
      o.handle = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle) handle.destroy();
  }
  Handle release() {
    Handle h = handle;
    handle = {};
    return h;
  }
  Handle handle;
};

// Awaitable that records what the routine waits for.
struct WaitAwaiter {
  RoutineWait w;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = std::move(w);
    if (p.wait.kind == RoutineWait::kScaled && p.scaledClock) p.wait.due = *p.scaledClock + p.wait.seconds;
    if (p.wait.kind == RoutineWait::kUnscaled && p.unscaledClock) p.wait.due = *p.unscaledClock + p.wait.seconds;
  }
  void await_resume() const noexcept {}
};

// Waits this many seconds of game time (halts while the time scale is 0).
inline WaitAwaiter Wait(double seconds) { return {{RoutineWait::kScaled, seconds, 0, {}, {}}}; }
// Waits this many seconds of real time.
inline WaitAwaiter WaitUnscaled(double seconds) { return {{RoutineWait::kUnscaled, seconds, 0, {}, {}}}; }
// Resumes in the next frame.
inline WaitAwaiter NextFrame() { return {{RoutineWait::kFrame, 0, 0, {}, {}}}; }
// Resumes on the first frame the predicate holds.
inline WaitAwaiter WaitUntil(std::function<bool()> pred) { return {{RoutineWait::kUntil, 0, 0, std::move(pred), {}}}; }
// Resumes once the operation reports done.
inline WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op) {
  return {{RoutineWait::kOperation, 0, 0, {}, std::move(op)}};
}

}  // namespace tolvan
