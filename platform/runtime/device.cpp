#include "platform/runtime/device.h"

#include <algorithm>

namespace tolvan {

Device::Device() {
  // Low, medium, high: each step costs more pixels, shadow texels and draw distance.
  // None multisamples: software rasterisers offer 4 samples or none, and 4 doubles the
  // cost of every pixel; High smooths its edges after the scene instead, for far less.
  // Each draws its scene smaller while frames fall short of 60 a second (budgetScale);
  // the stretch to the window costs 4-6 ms on two rasteriser threads at 1280x720, so it
  // is only ever a step down to 0.7 of the window's size or less.
  levels_ = {
      // Low is drawn at the window's size straight into it while it holds 60: a fixed
      // smaller picture stretched to the window costs about what the pixels it saves do
      // on the software rasteriser. It saves instead on every pixel: no sun shadows, highlights but no mirrored
      // sky, and a shorter draw distance.
      {"Low", 0.6f, 0, 0, 250.0f, false, 50.0f, true, false, 1, false, true},
      // Medium's shadows reach 50 m to each side at 7.8 cm a texel: beyond that they are
      // a few pixels, soon in the fog.
      {"Medium", 0.85f, 1280, 0, 450.0f, true, 50.0f, true, false, 3, false, true},
      // High's 1536 map over 90 m each way gives 11.7 cm texels, 3.8 MB less than a
      // 2048 one over 120 m and as sharp: past 90 m a shadow is a few pixels of the
      // half-size scene High mostly draws on a software rasteriser. Its edges are softened.
      {"High", 1.0f, 1536, 0, 800.0f, true, 90.0f, true, true, 3, true, true},
  };
}

void Device::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
  // Out-of-range levels clamp to the list rather than index past it.
  quality_ = std::clamp(level, 0, static_cast<int>(levels_.size()) - 1);
}

void Device::OpenURL(const std::string& url) {
  lastURL_ = url;
  if (opened_.size() == kOpenedKept) opened_.erase(opened_.begin());
  opened_.push_back(url);
  if (openURLHandler) openURLHandler(url);
}

}  // namespace tolvan
