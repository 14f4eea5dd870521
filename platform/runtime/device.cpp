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
      // Low stays small even with no effects on: at the window's size it would draw
      // nearly three times the pixels.
      {"Low", 0.6f, 1024, 0, 250.0f, false, 50.0f, false},
      {"Medium", 0.85f, 1280, 0, 450.0f, true, 50.0f, true},
      {"High", 1.0f, 4096, 4, 800.0f, true, 120.0f, true},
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
