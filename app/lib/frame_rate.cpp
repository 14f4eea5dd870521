/*
 * Keeps two separate measures: a sliding one-second window for the live readout, and a single
 * count per scene and level for the verdict.
 */
#include "app/lib/frame_rate.h"

#include <cmath>
#include <cstdio>

namespace tolvan {

void FrameRateMeter::Frame(Clock::time_point now, const std::string& scene, const std::string& level) {
  lastMs_ = recent_.empty() ? 0 : std::chrono::duration<double, std::milli>(now - recent_.back()).count();
  recent_.push_back(now);
  while (recent_.size() > 1 && now - recent_.front() > std::chrono::seconds(1)) recent_.pop_front();
  double span = std::chrono::duration<double>(recent_.back() - recent_.front()).count();
  // Counts the gaps between pictures, not the pictures: 61 of them across one second give 60.
  fps_ = recent_.size() > 1 && span > 0 ? static_cast<double>(recent_.size() - 1) / span : 0;

  if (scene != scene_ || level != level_) {
    scene_ = scene;
    level_ = level;
    // Restarts the settling time; a verdict not yet taken stays until it is taken or replaced.
    sceneStart_ = now;
    measured_ = 0;
    judged_ = short_ = false;
  }
  double in = std::chrono::duration<double>(now - sceneStart_).count();
  if (judged_ || in < kSettle) return;
  ++measured_;
  if (in < kSettle + kMeasure) return;
  judged_ = true;
  // With 165 pictures in 3 seconds the rate is 55, under 57, so the level falls short.
  double rate = measured_ / (in - kSettle);
  short_ = rate < kEnough;
  if (short_) {
    char line[200];
    // Floor keeps 56.9 from printing as 57.
    std::snprintf(line, sizeof line, "render: quality %s draws %.0f fps in %s, short of 60; a lower level may hold it",
                  level.c_str(), std::floor(rate), scene.c_str());
    verdict_ = line;
  }
}

std::string FrameRateMeter::TakeVerdict() {
  std::string v;
  v.swap(verdict_);
  return v;
}

std::string FrameRateMeter::Readout() const {
  char line[120];
  std::snprintf(line, sizeof line, "%.0f fps  %.1f ms  %s%s", fps_, frameMs(), level_.c_str(),
                short_ ? "  below 60" : "");
  return line;
}

}  // namespace tolvan
