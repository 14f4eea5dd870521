#pragma once
// One hidden-from-nobody window on a private Xvfb display for the whole test binary,
// and helpers to draw a world and look at its pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime/world.h"

namespace tolvan::testing {

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  struct Px {
    int r, g, b;
  };
  // (x, y) from the top-left, as in the saved PNG.
  Px at(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  // Pixels in the box [x0, x1) × [y0, y1) for which `pred` holds.
  template <class Pred>
  int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pred(at(x, y))) ++n;
    return n;
  }
  // Mean absolute difference per channel against another shot of the same size.
  double Difference(const Shot& o) const;
  void Save(const std::string& name) const;  // into the test's output folder, for looking at
};

// The shared window and renderer; tests skip when no display could be started.
class RenderEnv {
 public:
  static bool Available(std::string* why = nullptr);
  static Shot Draw(World& w, int frames = 1);
  static Renderer& renderer();
  static GameWindow& window();
  static void Resize(int width, int height);
};

#define TOLVAN_REQUIRE_DISPLAY()                                               \
  do {                                                                         \
    std::string why_;                                                          \
    if (!::tolvan::testing::RenderEnv::Available(&why_)) GTEST_SKIP() << why_; \
  } while (0)

inline bool Near(Shot::Px p, int r, int g, int b, int tol) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

}  // namespace tolvan::testing
