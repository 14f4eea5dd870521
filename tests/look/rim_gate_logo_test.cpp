// The garage's rims, the levels' arches and the splash badge, as drawn in code.
#include <gtest/gtest.h>

#include <cmath>

#include "content/look/gate_look.h"
#include "content/look/logo_look.h"
#include "content/look/palette.h"
#include "content/look/rim_look.h"
#include "tests/geometry/mesh_checks.h"

namespace tolvan {
namespace {

TEST(RimLook, SixRimsFitTheBeadAndReadAsMetalInAnyLight) {
  const auto& designs = RimDesigns();
  ASSERT_EQ(designs.size(), 6u) << "the garage's rim list and the stored indices rely on six";
  const float radius = 0.22f, width = 0.2f;
  for (const RimDesign& d : designs) {
    MeshRef m = MakeRimMesh(d, radius, width);
    ExpectWellFormed(*m, d.name);
    for (const Vec3& p : m->positions) {
      EXPECT_LE(std::hypot(p.y, p.z), radius + 1e-3f) << d.name;
      EXPECT_LE(std::fabs(p.x), width * 0.5f + 1e-3f) << d.name;
    }
    // What the face shows without a sky to mirror: its colour through the diffuse share
    // a metal keeps. Dark enough, and every rim looks black on a black tyre.
    float luminance = 0.2126f * d.face.r + 0.7152f * d.face.g + 0.0722f * d.face.b;
    EXPECT_GT(luminance * (1 - 0.8f * d.metallic), 0.3f) << d.name;
  }
}

TEST(GateLook, ArchesLeaveTheRoadOpenAndCarryTheirLamps) {
  const float span = 16, height = 5.5f;
  struct Case {
    const char* what;
    MeshRef mesh;
  } cases[] = {{"gate", Arch("gate", span, height, palette::kCarOrange)}, {"finish", FinishArch(span, 6)}};
  for (const Case& c : cases) {
    ExpectWellFormed(*c.mesh, c.what);
    EXPECT_NEAR(c.mesh->boundsMax.x - c.mesh->boundsMin.x, span + 0.9f, 0.1f) << c.what;  // posts on plinths
    EXPECT_GE(c.mesh->boundsMax.y, height) << c.what;
    // A car (or a rolled one, 2.5 m) passes anywhere between the posts.
    int inTheWay = 0, lit = 0;
    for (size_t i = 0; i < c.mesh->positions.size(); ++i) {
      const Vec3& p = c.mesh->positions[i];
      if (std::fabs(p.x) < span * 0.5f - 0.5f && p.y > 0.1f && p.y < 2.5f) ++inTheWay;
      const Color& k = c.mesh->colors[i];
      lit += 0.2126f * k.r + 0.7152f * k.g + 0.0722f * k.b > 0.7f;  // lamps, over a dark frame
    }
    EXPECT_EQ(inTheWay, 0) << c.what;
    EXPECT_GT(lit, 100) << c.what;
  }
}

TEST(LogoLook, ABadgeOnTransparency) {
  PictureRef p = GameLogo(64);
  ASSERT_EQ(p->width, 64);
  ASSERT_EQ(p->height, 64);
  ASSERT_EQ(p->rgba.size(), 64u * 64 * 4);
  auto at = [&](int x, int y) { return &p->rgba[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4]; };
  EXPECT_EQ(at(0, 0)[3], 0) << "the corners are clear";
  EXPECT_EQ(at(63, 63)[3], 0);
  EXPECT_EQ(at(32, 32)[3], 255) << "the middle is solid";
  const uint8_t* ring = at(32, 1);  // the ring's top: orange, not darkened by its edge
  EXPECT_GT(ring[0], 200);
  EXPECT_LT(ring[2], 80);
  EXPECT_EQ(GameLogo(2)->width, 16) << "a size under the smallest is clamped";
}

}  // namespace
}  // namespace tolvan
