/*
 * Rasterises white icons with soft edges from yes-or-no tests on points. Each icon function
 * combines the ellipse, box, stroke and arc tests into one shape, sometimes with a second shape to
 * cut away. Draw then samples the result over a 128 by 128 grid and stores the coverage as alpha.
 * Nothing is cached here, so each call builds a new picture.
 */
#include "content/menu/menu_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tolvan::ui {
namespace {

constexpr int kSize = 128;

// Shapes in a 0..1 square, y down; coverage from up to 4×4 samples a pixel.
using Shape = std::function<bool(float x, float y)>;

PictureRef Draw(const std::string& name, const Shape& inside, const Shape& cut = {}) {
  auto p = std::make_shared<Picture>();
  p->name = name;
  p->width = p->height = kSize;
  p->rgba.assign(kSize * kSize * 4, 0);
  // The cut wins over the shape. An empty `cut` has to be tested first, because calling an empty
  // std::function throws.
  auto covered = [&](float x, float y) { return inside(x, y) && !(cut && cut(x, y)); };
  // Samples at a pixel's n×n grid; a pixel whose 2×2 samples agree is taken as whole.
  auto hits = [&](int px, int py, int n) {
    int h = 0;
    for (int sy = 0; sy < n; ++sy)
      for (int sx = 0; sx < n; ++sx) h += covered((px + (sx + 0.5f) / n) / kSize, (py + (sy + 0.5f) / n) / kSize);
    return h;
  };
  for (int py = 0; py < kSize; ++py)
    for (int px = 0; px < kSize; ++px) {
      int quick = hits(px, py, 2);
      // Only edge pixels pay for 16 more samples: 8 hits give 8 * 255 / 16 = 127. The 2×2 test
      // could step over very thin details, but the narrowest bands drawn here are 0.04 wide, about
      // 5 pixels.
      int alpha = quick == 0 ? 0 : quick == 4 ? 255 : hits(px, py, 4) * 255 / 16;
      uint8_t* o = &p->rgba[(static_cast<size_t>(py) * kSize + px) * 4];
      // Transparent pixels are white too, so filtering between neighbours brings no dark fringe
      // into the edges.
      o[0] = o[1] = o[2] = 255;
      o[3] = static_cast<uint8_t>(alpha);
    }
  p->version = 1;
  return p;
}

bool Ellipse(float x, float y, float cx, float cy, float rx, float ry, float c = 1, float s = 0) {
  float dx = x - cx, dy = y - cy;
  // Turns the offset into the ellipse's own axes; c and s are the cosine and sine of its tilt.
  float u = dx * c + dy * s, v = -dx * s + dy * c;
  return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1;
}
bool Box(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
// Within `half` of the segment a–b.
bool Stroke(float x, float y, float ax, float ay, float bx, float by, float half) {
  float dx = bx - ax, dy = by - ay;
  // The two ends must differ, or this divides by zero. The clamp keeps the nearest point on the
  // segment, which rounds the ends.
  float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  float ex = x - (ax + t * dx), ey = y - (ay + t * dy);
  return ex * ex + ey * ey <= half * half;
}
bool Arc(float x, float y, float cx, float cy, float r, float half, float maxAngle) {
  float dx = x - cx, dy = y - cy;
  float d = std::sqrt(dx * dx + dy * dy);
  // Keeps the right-hand side only; maxAngle is in radians either side of +x, so 0.9 is about 52°
  // up and down.
  return dx > 0 && std::fabs(d - r) <= half && std::fabs(std::atan2(dy, dx)) <= maxAngle;
}

}  // namespace

PictureRef MusicIcon(bool on) {
  const float c = std::cos(-0.4f), s = std::sin(-0.4f);  // the note heads lean
  Shape notes = [c, s](float x, float y) {
    return Ellipse(x, y, 0.30f, 0.74f, 0.12f, 0.085f, c, s) || Ellipse(x, y, 0.70f, 0.66f, 0.12f, 0.085f, c, s) ||
           Box(x, y, 0.38f, 0.22f, 0.425f, 0.74f) || Box(x, y, 0.78f, 0.14f, 0.825f, 0.66f) ||
           Stroke(x, y, 0.40f, 0.24f, 0.80f, 0.16f, 0.045f);
  };
  if (on) return Draw("music_on", notes);
  Shape slash = [](float x, float y) { return Stroke(x, y, 0.14f, 0.12f, 0.88f, 0.88f, 0.05f); };
  // Clears a band from 0.05 to 0.09 around the slash. Leaving out the inner 0.05 matters, as the
  // cut would otherwise erase the slash itself.
  Shape gap = [](float x, float y) {
    return Stroke(x, y, 0.14f, 0.12f, 0.88f, 0.88f, 0.09f) && !Stroke(x, y, 0.14f, 0.12f, 0.88f, 0.88f, 0.05f);
  };
  return Draw(
      "music_off", [=](float x, float y) { return notes(x, y) || slash(x, y); }, gap);
}

PictureRef SpeakerIcon(bool on) {
  Shape speaker = [](float x, float y) {
    if (Box(x, y, 0.12f, 0.38f, 0.30f, 0.62f)) return true;
    // The cone widens from the box to the mouth.
    if (x >= 0.28f && x <= 0.52f) {
      // Half the height at x: 0.12 at 0.28, matching the box, then 0.22 at 0.40 and 0.32 at 0.52.
      float half = 0.12f + (x - 0.28f) / 0.24f * 0.20f;
      return std::fabs(y - 0.5f) <= half;
    }
    return false;
  };
  if (on)
    return Draw("sound_on", [=](float x, float y) {
      return speaker(x, y) || Arc(x, y, 0.50f, 0.5f, 0.17f, 0.035f, 0.9f) ||
             Arc(x, y, 0.50f, 0.5f, 0.31f, 0.035f, 0.9f);
    });
  return Draw("sound_off", [=](float x, float y) {
    return speaker(x, y) || Stroke(x, y, 0.62f, 0.36f, 0.88f, 0.64f, 0.04f) ||
           Stroke(x, y, 0.62f, 0.64f, 0.88f, 0.36f, 0.04f);
  });
}

PictureRef GearIcon() {
  return Draw("gear", [](float x, float y) {
    float dx = x - 0.5f, dy = y - 0.5f;
    float r = std::sqrt(dx * dx + dy * dy);
    // The cosine of 8a stays above 0.25 within about 9.4° of a tooth's middle, so a tooth takes
    // about 19° of each 45°.
    float a = std::atan2(dy, dx);
    // Eight teeth: the outline steps out where the cosine of 8a is high.
    float outer = std::cos(8 * a) > 0.25f ? 0.44f : 0.34f;
    return r <= outer && r >= 0.14f;
  });
}

PictureRef CoinIcon() {
  return Draw(
      "coin", [](float x, float y) { return Ellipse(x, y, 0.5f, 0.5f, 0.44f, 0.44f); },
      [](float x, float y) {
        return (Ellipse(x, y, 0.5f, 0.5f, 0.34f, 0.34f) && !Ellipse(x, y, 0.5f, 0.5f, 0.30f, 0.30f)) ||
               Box(x, y, 0.455f, 0.28f, 0.545f, 0.72f);
      });
}

}  // namespace tolvan::ui
