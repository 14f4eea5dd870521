// The car bodies: closed and facing out, within budget, clear of their wheels, painted
// through slot 0, and each style its own shape.
#include "content/look/body_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/look/palette.h"
#include "tests/geometry/mesh_checks.h"

namespace tolvan {
namespace {

constexpr BodyStyle kStyles[] = {BodyStyle::Hatch, BodyStyle::Coupe, BodyStyle::Muscle, BodyStyle::Wedge,
                                 BodyStyle::Wagon};

BodyFit Fit() {
  BodyFit f;
  f.wheelBase = 2.6f;
  f.length = f.wheelBase + 1.5f;
  f.width = 1.8f;
  f.wheelRadius = 0.33f;
  f.wheelHeight = 0.33f;
  return f;
}

// Where a ray from `o` along unit `d` first meets the mesh, if it does.
std::optional<float> FirstHit(const Mesh& m, Vec3 o, Vec3 d) {
  std::optional<float> best;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    Vec3 e1 = b - a, e2 = c - a, p = Cross(d, e2);
    float det = Dot(e1, p);
    if (std::fabs(det) < 1e-9f) continue;
    Vec3 s = o - a;
    float u = Dot(s, p) / det;
    if (u < 0 || u > 1) continue;
    Vec3 q = Cross(s, e1);
    float v = Dot(d, q) / det;
    if (v < 0 || u + v > 1) continue;
    float t = Dot(e2, q) / det;
    if (t > 0 && (!best || t < *best)) best = t;
  }
  return best;
}

TEST(BodyLook, EveryStyleIsClosedFacesOutAndKeepsToItsBudget) {
  for (bool wrecked : {false, true})
    for (BodyStyle style : kStyles) {
      MeshRef m = MakeCarBody("body", style, Fit(), wrecked);
      SCOPED_TRACE(static_cast<int>(style) * 2 + wrecked);
      ExpectWellFormed(*m, "body");  // the smoothed normals still agree with every face
      EXPECT_GT(Volume(*m), 2.0);    // a car's worth, and positive: the skin faces out
      EXPECT_LT(m->indices.size() / 3, 3000u);
      const BodyFit f = Fit();
      EXPECT_LE(m->boundsMax.z, f.length * 0.5f + 0.08f);
      EXPECT_GE(m->boundsMin.z, -f.length * 0.5f - 0.08f);
      EXPECT_LE(m->boundsMax.x, f.width * 0.5f + 0.2f);  // the mirrors stand out a little
      EXPECT_GT(m->boundsMin.y, 0.0f) << "clear of the road";
    }
}

TEST(BodyLook, TheWheelsTurnInsideArchesWithRoomAboveThem) {
  const BodyFit f = Fit();
  for (BodyStyle style : kStyles) {
    MeshRef m = MakeCarBody("body", style, f);
    for (float x : {-(f.width - 0.2f) * 0.5f, (f.width - 0.2f) * 0.5f})
      for (float z : {-f.wheelBase * 0.5f, f.wheelBase * 0.5f})
        for (int k = 1; k < 12; ++k) {  // up and round over the tyre, in the wheel's plane
          float a = kPi * static_cast<float>(k) / 12;
          Vec3 d{0, std::sin(a), std::cos(a)};
          std::optional<float> hit = FirstHit(*m, {x, f.wheelHeight, z}, d);
          if (hit) {
            EXPECT_GT(*hit, f.wheelRadius + 0.04f)
                << static_cast<int>(style) << " x " << x << " z " << z << " at " << k;
          }
        }
  }
}

TEST(BodyLook, PaintGoesOnSlotZeroAndWhiteSoTheGarageTintsIt) {
  for (BodyStyle style : kStyles) {
    MeshRef m = MakeCarBody("body", style, Fit());
    size_t paint = 0, trim = 0;
    for (const SubMesh& run : m->runs())
      for (uint32_t i = run.firstIndex; i < run.firstIndex + run.indexCount; ++i) {
        const Color& c = m->colors[m->indices[i]];
        if (run.materialSlot == 0) {
          EXPECT_EQ(c, palette::kWhite) << static_cast<int>(style);
          ++paint;
        } else {
          ++trim;
        }
      }
    EXPECT_GT(paint, trim) << static_cast<int>(style);
    EXPECT_GT(trim, 0u) << "glass and lights";
  }
  MeshRef wreck = MakeCarBody("wreck", BodyStyle::Coupe, Fit(), true);
  EXPECT_EQ(wreck->colors[wreck->indices[0]], palette::kGunmetal) << "a wreck's paint is burnt dark";
}

TEST(BodyLook, NoTwoStylesShareASilhouette) {
  // The height of the top over ten stretches of the body, tail to nose.
  auto profile = [](BodyStyle style) {
    const BodyFit f = Fit();
    MeshRef m = MakeCarBody("body", style, f);
    std::vector<float> top(10, 0);
    for (const Vec3& p : m->positions) {
      auto bin = static_cast<size_t>(std::clamp((p.z / f.length + 0.5f) * 10, 0.0f, 9.0f));
      top[bin] = std::max(top[bin], p.y);
    }
    return top;
  };
  for (size_t i = 0; i < std::size(kStyles); ++i)
    for (size_t j = i + 1; j < std::size(kStyles); ++j) {
      std::vector<float> a = profile(kStyles[i]), b = profile(kStyles[j]);
      float most = 0;
      for (size_t k = 0; k < a.size(); ++k) most = std::max(most, std::fabs(a[k] - b[k]));
      EXPECT_GT(most, 0.12f) << "styles " << i << " and " << j;
    }
}

}  // namespace
}  // namespace tolvan
