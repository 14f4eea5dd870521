/*
 * Paints the badge by testing points against shapes, with no image file or mesh. Each shape is a
 * yes-or-no function over a unit square, so the same drawing serves every size. GameLogo lists the
 * shapes with their colours from back to front, takes nine points in each pixel, blends the layers
 * that contain each point and averages the results into bytes. Points outside the ring stay
 * transparent.
 */
#include "content/look/logo_look.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tolvan {

namespace {

// Shapes in a 0..1 square, y down.
using Shape = std::function<bool(float x, float y)>;

struct Layer {
  Shape inside;
  Color color;
};

bool Disc(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

// Within `half` of the segment a–b.
bool Stroke(float x, float y, float ax, float ay, float bx, float by, float half) {
  // t is the nearest point's place along the segment; clamping it to 0..1 gives the line round
  // ends. The two ends must differ, as the squared length is the divisor.
  float dx = bx - ax, dy = by - ay;
  float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  float ex = x - (ax + t * dx), ey = y - (ay + t * dy);
  return ex * ex + ey * ey <= half * half;
}

// Inside the convex polygon `pts`, wound clockwise on screen (y down).
bool InPolygon(float x, float y, const std::vector<Vec2>& pts) {
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    // With y down, a negative cross product puts the point left of the edge, which is outside for
    // a clockwise outline. A point exactly on an edge counts as inside.
    if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0) return false;
  }
  return true;
}

}  // namespace

PictureRef GameLogo(int size) {
  size = std::clamp(size, 16, 1024);
  constexpr Color kOrange{0.98f, 0.46f, 0.10f, 1}, kInk{0.07f, 0.08f, 0.11f, 1}, kWhite{1, 1, 1, 1};
  constexpr Color kTeal{0.10f, 0.75f, 0.72f, 1}, kGlass{0.16f, 0.24f, 0.32f, 1}, kSmoke{0.8f, 0.82f, 0.86f, 0.75f};
  // The car leans a few degrees into its slide: everything on it is turned about its middle.
  const float lean = -7 * kDeg2Rad, cl = std::cos(lean), sl = std::sin(lean);
  auto onCar = [=](const Shape& s) {
    // The sample is turned, not the shape, so the shape appears turned the opposite way: looking
    // up at -7 degrees drops the car's right end by 7. The shape is captured by copy because the
    // returned function outlives this call.
    return [=](float x, float y) {
      float dx = x - 0.55f, dy = y - 0.55f;
      return s(0.55f + dx * cl - dy * sl, 0.55f + dx * sl + dy * cl);
    };
  };
  const std::vector<Vec2> body{{0.27f, 0.5f},  {0.44f, 0.47f}, {0.8f, 0.5f},  {0.84f, 0.56f},
                               {0.82f, 0.63f}, {0.27f, 0.63f}, {0.25f, 0.56f}};
  const std::vector<Vec2> cabin{{0.38f, 0.48f}, {0.47f, 0.38f}, {0.62f, 0.38f}, {0.72f, 0.49f}};
  const std::vector<Vec2> glass{{0.42f, 0.475f}, {0.49f, 0.405f}, {0.6f, 0.405f}, {0.67f, 0.475f}};
  // Order matters: the ink disc covers the middle of the orange one and leaves a ring 0.06 wide,
  // about 15 pixels at size 256. The car shapes refer to the point lists above, so this list must
  // not outlive them.
  const std::vector<Layer> layers = {
      {[](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.49f); }, kOrange},
      {[](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.43f); }, kInk},
      // The road under it and the smoke it leaves.
      {[](float x, float y) { return y > 0.7f && y < 0.73f && Disc(x, y, 0.5f, 0.5f, 0.43f); },
       {0.3f, 0.31f, 0.35f, 1}},
      {[](float x, float y) {
         return Disc(x, y, 0.25f, 0.64f, 0.07f) || Disc(x, y, 0.16f, 0.6f, 0.05f) || Disc(x, y, 0.19f, 0.52f, 0.04f);
       },
       kSmoke},
      {[](float x, float y) {
         return Stroke(x, y, 0.12f, 0.42f, 0.3f, 0.42f, 0.014f) || Stroke(x, y, 0.16f, 0.47f, 0.26f, 0.47f, 0.012f);
       },
       kTeal},
      {onCar([&](float x, float y) { return InPolygon(x, y, body) || InPolygon(x, y, cabin); }), kWhite},
      {onCar([&](float x, float y) { return InPolygon(x, y, glass) && !(x > 0.54f && x < 0.56f); }), kGlass},
      {onCar([](float x, float y) { return Stroke(x, y, 0.3f, 0.55f, 0.8f, 0.55f, 0.008f); }), kOrange},
      {onCar([](float x, float y) { return Disc(x, y, 0.37f, 0.63f, 0.075f) || Disc(x, y, 0.72f, 0.63f, 0.075f); }),
       kInk},
      {onCar([](float x, float y) { return Disc(x, y, 0.37f, 0.63f, 0.035f) || Disc(x, y, 0.72f, 0.63f, 0.035f); }),
       {0.86f, 0.87f, 0.9f, 1}},
  };
  auto p = std::make_shared<Picture>();
  p->name = "game_logo";
  p->width = p->height = size;
  p->rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  constexpr int kSamples = 3;  // a 3×3 grid a pixel smooths the edges
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size);
          float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size);
          // Layers painted in order, each over the ones before.
          float cr = 0, cg = 0, cb = 0, ca = 0;
          for (const Layer& l : layers)
            if (l.inside(x, y)) {
              float k = l.color.a;
              // Colour is kept multiplied by coverage: smoke over ink gives red 0.07 * 0.25 + 0.8
              // * 0.75 = 0.6175.
              cr = cr * (1 - k) + l.color.r * k;
              cg = cg * (1 - k) + l.color.g * k;
              cb = cb * (1 - k) + l.color.b * k;
              ca = ca * (1 - k) + k;
            }
          r += cr;
          g += cg;
          b += cb;
          a += ca;
        }
      constexpr float n = kSamples * kSamples;
      uint8_t* o = &p->rgba[(static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)) * 4];
      // Stored straight (not premultiplied): the colour of what covers the pixel.
      float cover = std::max(a, 1e-6f);
      // Dividing by summed coverage, not by nine, keeps edge pixels from darkening: with three of
      // nine points on the orange, red is 2.94 / 3 = 0.98, stored as 250, and alpha is 3 / 9,
      // stored as 85. The tiny floor avoids 0 / 0 where nothing covers the pixel.
      o[0] = static_cast<uint8_t>(std::lround(std::clamp(r / cover, 0.0f, 1.0f) * 255));
      o[1] = static_cast<uint8_t>(std::lround(std::clamp(g / cover, 0.0f, 1.0f) * 255));
      o[2] = static_cast<uint8_t>(std::lround(std::clamp(b / cover, 0.0f, 1.0f) * 255));
      o[3] = static_cast<uint8_t>(std::lround(std::clamp(a / n, 0.0f, 1.0f) * 255));
    }
  p->version = 1;
  return p;
}

}  // namespace tolvan
