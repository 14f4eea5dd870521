#include "content/look/rim_look.h"

#include <algorithm>
#include <cmath>

#include "content/look/palette.h"

namespace tolvan {

namespace {
constexpr Color kSilver{0.86f, 0.87f, 0.90f, 1};
constexpr Color kGraphite{0.44f, 0.46f, 0.50f, 1};
constexpr Color kGold{0.93f, 0.72f, 0.30f, 1};
constexpr Color kBronze{0.70f, 0.48f, 0.28f, 1};
constexpr Color kBarrel{0.34f, 0.35f, 0.38f, 1};

// A spoke from the hub to the lip as a slab in the wheel's plane (y, z), its front face
// sloping from the hub's depth out to the lip's.
void AddSpoke(MeshBuilder& b, float angleDeg, float twistDeg, float inner, float outer, float hubW, float tipW,
              float xHub, float xTip, float thickness) {
  auto at = [](float r, float deg, float across, float x) {
    float a = deg * kDeg2Rad;
    Vec3 radial{0, std::cos(a), std::sin(a)}, side{0, -std::sin(a), std::cos(a)};
    return radial * r + side * across + Vec3{x, 0, 0};
  };
  float tipDeg = angleDeg + twistDeg;
  Vec3 fi0 = at(inner, angleDeg, -hubW / 2, xHub), fi1 = at(inner, angleDeg, hubW / 2, xHub);
  Vec3 fo0 = at(outer, tipDeg, -tipW / 2, xTip), fo1 = at(outer, tipDeg, tipW / 2, xTip);
  Vec3 back{-thickness, 0, 0};
  b.AddQuad(fi0, fi1, fo1, fo0);                              // the face
  b.AddQuad(fi1 + back, fo1 + back, fo1, fi1);                // one side
  b.AddQuad(fi0, fo0, fo0 + back, fi0 + back);                // the other
  b.AddQuad(fi0 + back, fo0 + back, fo1 + back, fi1 + back);  // the back, seen through the others
}
}  // namespace

const std::vector<RimDesign>& RimDesigns() {
  static const std::vector<RimDesign> designs = {
      // name         spokes hub    tip    twist gap    crossed dish  lip    face       lip      metal gloss
      {"RimClassic", 5, 0.075f, 0.05f, 0, 0, false, 0.35f, 0.05f, kSilver, kSilver, 0.35f, 0.9f},
      {"RimSport", 5, 0.03f, 0.022f, 0, 0.045f, false, 0.2f, 0.07f, kGraphite, kSilver, 0.3f, 0.75f},
      {"RimStar", 6, 0.09f, 0.015f, 0, 0, false, 0.5f, 0.04f, kGold, kGold, 0.3f, 0.8f},
      {"RimDeep", 4, 0.06f, 0.06f, 0, 0, false, 0.9f, 0.16f, kBronze, kSilver, 0.25f, 0.7f},
      {"RimNeon", 8, 0.04f, 0.03f, 28, 0, false, 0.3f, 0.06f, palette::kNeon, palette::kCarWhite, 0.2f, 0.85f},
      {"RimMesh", 14, 0.018f, 0.018f, 22, 0, true, 0.25f, 0.05f, palette::kCarWhite, kSilver, 0.25f, 0.7f},
  };
  return designs;
}

MeshRef MakeRimMesh(const RimDesign& d, float radius, float width, int segments) {
  MeshBuilder b(std::string("rim_") + d.name);
  float w = width / 2;
  // The barrel, seen between the spokes, in a darker metal than the face.
  b.SetColor(kBarrel);
  b.AddLathe({{radius * 0.98f, w * 0.9f}, {radius * 0.98f, -w}, {0, -w}}, segments, true);
  // The lip on the outer face and its step down to where the spokes meet it.
  float lipIn = radius * (0.98f - std::clamp(d.lip, 0.02f, 0.3f));
  b.SetColor(d.lipColor);
  b.AddLathe({{radius, w * 0.9f}, {radius, w}, {lipIn, w}, {lipIn, w * 0.7f}}, segments, true);

  float xTip = w * 0.7f, xHub = w * (0.7f - 1.4f * std::clamp(d.dish, 0.0f, 1.0f));
  float inner = radius * 0.2f, outer = lipIn + 0.005f;
  b.SetColor(d.face);
  int n = std::max(2, d.spokes);
  for (int i = 0; i < n; ++i) {
    float deg = 360.0f * static_cast<float>(i) / static_cast<float>(n);
    float twist = d.crossed && i % 2 ? -d.twist : d.twist;
    if (d.pairGap > 0) {
      float off = d.pairGap / 2 / (radius * 0.6f) * kRad2Deg;
      for (float s : {-off, off})
        AddSpoke(b, deg + s, twist, inner, outer, d.hubWidth, d.tipWidth, xHub, xTip, w * 0.3f);
    } else {
      AddSpoke(b, deg, twist, inner, outer, d.hubWidth, d.tipWidth, xHub, xTip, w * 0.3f);
    }
  }
  // The hub with its cap and the wheel nuts round it.
  b.AddCylinder({xHub, 0, 0}, inner, w * 0.35f, 10, Axis::X);
  b.SetColor(kBarrel);
  b.AddCylinder({xHub + w * 0.2f, 0, 0}, inner * 0.45f, w * 0.12f, 8, Axis::X);
  b.SetColor(kSilver);
  for (int i = 0; i < 5; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 5;
    b.AddCylinder({xHub + w * 0.2f, std::cos(a) * inner * 0.7f, std::sin(a) * inner * 0.7f}, inner * 0.1f, w * 0.1f, 6,
                  Axis::X);
  }
  return b.Build();
}

}  // namespace tolvan
