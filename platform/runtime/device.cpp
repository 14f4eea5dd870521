#include "platform/runtime/device.h"

#include <algorithm>

namespace tolvan {

Device::Device() {
  // Low, medium, high: each step costs more pixels, shadow texels and samples. Only
  // High multisamples: software rasterisers offer 4 samples or none, and 4 nearly
  // doubles the cost of every pixel.
  levels_ = {
      // Medium's shadows are sharper than Low's (7.8 against 9.8 cm a texel) and reach
      // 50 m to each side: beyond that they are a few pixels, soon in the fog.
      // Medium draws at the window's size: with no effects on, the scene then goes
      // straight into the window, which costs less than a smaller one stretched to it.
      {"Low", 0.6f, 1024, 0, 250.0f, false, 50.0f},
      {"Medium", 1.0f, 1280, 0, 450.0f, true, 50.0f},
      {"High", 1.0f, 4096, 4, 800.0f, true, 120.0f},
  };
}

void Device::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
  // Out-of-range levels clamp to the list rather than index past it.
  quality_ = std::clamp(level, 0, static_cast<int>(levels_.size()) - 1);
}

void Device::OpenURL(const std::string& url) {
  lastURL_ = url;
  if (openURLHandler) openURLHandler(url);
}

}  // namespace tolvan
