#pragma once
// The traffic of the free mode as the game switches it: the level manager turns it on for
// a free ride and off elsewhere. What drives the cars sits behind this.
namespace tolvan {

class TrafficSystem {
 public:
  virtual ~TrafficSystem() = default;
  virtual void SetRunning(bool running) = 0;
  virtual bool running() const = 0;
};

// For tests: remembers the switch and how often it was thrown.
class FakeTrafficSystem : public TrafficSystem {
 public:
  void SetRunning(bool running) override {
    running_ = running;
    ++switches_;
  }
  bool running() const override { return running_; }
  int switches() const { return switches_; }

 private:
  bool running_ = false;
  int switches_ = 0;
};

}  // namespace tolvan
