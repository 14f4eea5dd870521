#pragma once
// The windowed game's measured frame rate: pictures shown over the last second, and a
// verdict a few seconds into each scene on whether the quality level holds 60.
#include <chrono>
#include <deque>
#include <string>

namespace tolvan {

class FrameRateMeter {
 public:
  using Clock = std::chrono::steady_clock;
  // One picture shown at `now`, in `scene` at quality `level`.
  void Frame(Clock::time_point now, const std::string& scene, const std::string& level);
  double fps() const { return fps_; }
  double frameMs() const { return fps_ > 0 ? 1000.0 / fps_ : 0; }
  // From the picture before the last to the last; 0 before the second.
  double lastFrameMs() const { return lastMs_; }
  // True once the verdict of this scene and level is in and it fell short of 60.
  bool short60() const { return short_; }
  // The verdict as a log line, handed out once per scene and level; empty otherwise.
  std::string TakeVerdict();
  // "60 fps  16.7 ms  Medium", with "  below 60" when the level fell short.
  std::string Readout() const;

  static constexpr double kSettle = 1.0;   // seconds of a scene before measuring (loading, first compiles)
  static constexpr double kMeasure = 3.0;  // seconds measured for the verdict
  static constexpr double kEnough = 57.0;  // a level "holds 60" at this rate or more

 private:
  std::deque<Clock::time_point> recent_;  // the last second's pictures
  double fps_ = 0;
  double lastMs_ = 0;
  std::string scene_, level_;
  Clock::time_point sceneStart_;
  int measured_ = 0;
  bool judged_ = false, short_ = false;
  std::string verdict_;
};

}  // namespace tolvan
