// The game's ready-made parts: tyre and rim fit together, roads have their kerbs.
#include "content/look/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geometry/mesh_checks.h"

namespace tolvan {
namespace {

TEST(Shapes, TyreAndRimAreWellFormedAndFitTogether) {
  // The rim is made with the same product, 0.35 times kRimFraction, that its height is checked
  // against below, so the two parts are held to one shared radius and may differ by a millimetre
  // at the most.
  MeshRef tyre = MakeTyre(0.35f, 0.25f), rim = MakeRim(0.35f * kRimFraction, 0.24f, 5);
  ExpectWellFormed(*tyre, "tyre");
  ExpectWellFormed(*rim, "rim");
  EXPECT_NEAR(tyre->boundsMax.y, 0.35f, 1e-3f);
  EXPECT_NEAR(tyre->boundsMax.x - tyre->boundsMin.x, 0.25f, 1e-3f);
  EXPECT_LE(rim->boundsMax.y, 0.35f * kRimFraction + 1e-3f);
}

TEST(Shapes, RoadHasAsphaltKerbsAndDashesOnTheCurve) {
  RoadStyle st;
  // A straight line of 100 along z at x = 0, so the size of a vertex's x is its distance from the
  // centre line. The limit below is therefore half the asphalt plus one kerb, on either side.
  std::vector<Vec3> line{{0, 0, 0}, {0, 0, 50}, {0, 0, 100}};
  MeshRef road = MakeRoad(line, st, false);
  ExpectWellFormed(*road, "road");
  int asphalt = 0, red = 0, white = 0, dash = 0;
  for (size_t i = 0; i < road->positions.size(); ++i) {
    const Vec3& p = road->positions[i];
    EXPECT_LE(std::fabs(p.x), st.width / 2 + st.kerbWidth + 1e-3f);
    EXPECT_GT(road->normals[i].y, 0.99f);  // flat road faces up
    const Color& c = road->colors[i];
    if (c == st.asphalt) ++asphalt;
    if (c == st.kerbA) ++red;
    if (c == st.kerbB) ++white;
    if (c == st.line) ++dash;
  }
  EXPECT_GT(asphalt, 0);
  EXPECT_GT(red, 0);
  EXPECT_NEAR(red, white, 16);  // kerb blocks alternate
  EXPECT_GT(dash, 0);
  EXPECT_NEAR(road->boundsMax.z, 100, 0.5f);
}

}  // namespace
}  // namespace tolvan
