#include "content/run/star_icon.h"

#include <array>
#include <cmath>
#include <memory>

namespace tolvan::ui {

namespace {

constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

struct P {
  float x, y;
};

// The star's ten corners in a 0..1 square, y down, the top point up.
std::array<P, 10> Corners() {
  std::array<P, 10> c{};
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 == 0 ? 0.48f : 0.2f;
    const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
    c[size_t(i)] = {0.5f + r * std::cos(a), 0.53f + r * std::sin(a)};
  }
  return c;
}

// Even-odd crossing test; the star is a simple polygon, so this is its inside.
bool Inside(const std::array<P, 10>& c, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
    if ((c[i].y > y) != (c[j].y > y) && x < (c[j].x - c[i].x) * (y - c[i].y) / (c[j].y - c[i].y) + c[i].x) in = !in;
  }
  return in;
}

}  // namespace

PictureRef StarIcon() {
  static PictureRef made = [] {
    const auto corners = Corners();
    auto p = std::make_shared<Picture>();
    p->name = "star";
    p->width = p->height = kSize;
    p->rgba.assign(kSize * kSize * 4, 0);
    for (int py = 0; py < kSize; ++py)
      for (int px = 0; px < kSize; ++px) {
        // 4x4 samples a pixel, so the points' edges are smooth.
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits += Inside(corners, (px + (sx + 0.5f) / 4) / kSize, (py + (sy + 0.5f) / 4) / kSize);
        uint8_t* o = &p->rgba[(static_cast<size_t>(py) * kSize + px) * 4];
        o[0] = o[1] = o[2] = 255;
        o[3] = static_cast<uint8_t>(hits * 255 / 16);
      }
    p->version = 1;
    return p;
  }();
  return made;
}

}  // namespace tolvan::ui
