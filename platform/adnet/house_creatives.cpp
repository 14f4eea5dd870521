/*
 * Paints four gradient pictures in memory on first use and hands out shared references to them by
 * creative kind.
 */
#include "platform/adnet/house_creatives.h"

#include <cmath>
#include <memory>

namespace tolvan {

namespace {

// A sunset gradient with a diagonal stripe: the game's colours, recognisably ours.
PictureRef Gradient(const char* name, int w, int h, float stripe) {
  auto p = std::make_shared<Picture>();
  p->name = name;
  p->width = w;
  p->height = h;
  p->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Dividing by h - 1 makes the last row exactly 1, so both sides must be at least 2 pixels.
      float t = static_cast<float>(y) / static_cast<float>(h - 1);
      float u = static_cast<float>(x) / static_cast<float>(w - 1);
      // The stripe's centre moves from u = 0.2 in the top row to 0.8 in the bottom one. stripe is
      // its half width: 0.05 covers 0.15 to 0.25 at the top.
      bool band = std::fabs(u - t * 0.6f - 0.2f) < stripe;
      uint8_t* px = &p->rgba[(static_cast<size_t>(y) * w + x) * 4];
      px[0] = static_cast<uint8_t>(band ? 255 : 255 * (1 - t) + 20 * t);
      px[1] = static_cast<uint8_t>(band ? 240 : 120 * (1 - t) + 30 * t);
      px[2] = static_cast<uint8_t>(band ? 220 : 40 * (1 - t) + 70 * t);
      px[3] = 255;
    }
  p->version = 1;
  return p;
}

}  // namespace

PictureRef HouseCreative(CreativeKind kind) {
  // Drawn once and shared: nothing changes their pixels.
  static const PictureRef kSet[] = {
      Gradient("house-interstitial", 256, 144, 0.05f),
      Gradient("house-rewarded", 256, 144, 0.12f),
      Gradient("house-banner", 320, 50, 0.03f),
      Gradient("house-icon", 64, 64, 0.15f),
  };
  // The enum value is the index, so kSet must keep the order of CreativeKind.
  return kSet[static_cast<size_t>(kind)];
}

}  // namespace tolvan
