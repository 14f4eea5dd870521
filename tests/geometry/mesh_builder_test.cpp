// The mesh toolkit: closed solids face outward with the stated volume, curves pass
// through their points, runs name their material slots.
#include "platform/geometry/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/geometry/mesh_checks.h"

namespace tolvan {
namespace {

TEST(MeshBuilder, ClosedSolidsFaceOutwardWithTheirVolume) {
  const float kPolyCircle = 0.5f * 32 * std::sin(2 * kPi / 32);  // area of a 32-gon of radius 1
  struct Case {
    const char* what;
    std::function<void(MeshBuilder&)> build;
    double volume, tolerance;
  } cases[] = {
      {"box",
       [](MeshBuilder& b) {
         b.AddBox({1, 2, 3}, {2, 3, 4});
       },
       24, 1e-3},
      {"tapered box",
       [](MeshBuilder& b) {
         b.AddTaperedBox({}, {2, 2, 2}, {0.0001f, 0.0001f});
       },
       8.0 / 3, 1e-2},
      {"cylinder y", [](MeshBuilder& b) { b.AddCylinder({}, 1, 2, 32, Axis::Y); }, 2 * kPolyCircle, 1e-3},
      {"cylinder x", [](MeshBuilder& b) { b.AddCylinder({}, 1, 2, 32, Axis::X); }, 2 * kPolyCircle, 1e-3},
      {"cylinder z", [](MeshBuilder& b) { b.AddCylinder({}, 1, 2, 32, Axis::Z); }, 2 * kPolyCircle, 1e-3},
      {"cone", [](MeshBuilder& b) { b.AddCone({}, 1, 3, 32); }, kPolyCircle, 1e-3},
      {"sphere", [](MeshBuilder& b) { b.AddSphere({}, 1, 3); }, 4.0 / 3 * kPi, 0.1},
      // An L-shaped (concave) outline, clockwise on purpose: area 3, depth 2.
      {"extrusion",
       [](MeshBuilder& b) {
         b.AddExtrusion({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 0, 2);
       },
       6, 1e-3},
      // A closed lathe: a cylinder of radius 1 and length 2 from its profile.
      {"lathe",
       [](MeshBuilder& b) {
         b.AddLathe({{0, -1}, {1, -1}, {1, 1}, {0, 1}}, 32);
       },
       2 * kPolyCircle, 1e-3},
      {"smooth lathe",
       [](MeshBuilder& b) {
         b.AddLathe({{0, -1}, {1, -1}, {1, 1}, {0, 1}}, 32, true);
       },
       2 * kPolyCircle, 1e-3},
      // Turned, moved and mirrored frames keep the solid outward.
      {"turned box",
       [](MeshBuilder& b) {
         b.SetFrame({5, 0, 0}, Quat::Euler(30, 40, 50));
         b.AddBox({}, {1, 2, 3});
       },
       6, 1e-3},
      {"mirrored box",
       [](MeshBuilder& b) {
         b.SetFrame({}, Quat::Identity(), {-1, 2, 1});
         b.AddBox({1, 0, 0}, {1, 1, 1});
       },
       2, 1e-3},
      {"mirrored lathe",
       [](MeshBuilder& b) {
         b.SetFrame({}, Quat::Identity(), {-1, 1, 1});
         b.AddLathe({{0, -1}, {1, -1}, {1, 1}, {0, 1}}, 32, true);
       },
       2 * kPolyCircle, 1e-3},
      // A square tube 2 by 2 through three rings, closed by fans at both ends.
      {"loft with fans",
       [](MeshBuilder& b) {
         std::vector<std::vector<Vec3>> rings;
         for (float z : {0.0f, 1.0f, 3.0f}) rings.push_back({{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}});
         b.AddLoft(rings);
         b.AddFan({0, 0, 3}, rings.back());
         b.AddFan({0, 0, 0}, {rings[0].rbegin(), rings[0].rend()});
       },
       12, 1e-3},
      // Rings that meet along an edge leave no face there: a pyramid to a point, and a
      // wall where two rings share their upper corners.
      {"loft to a point",
       [](MeshBuilder& b) {
         std::vector<Vec3> base{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
         b.AddLoft({base, {4, Vec3{0, 0, 2}}});
         b.AddFan({0, 0, 0}, {base.rbegin(), base.rend()});
       },
       8.0 / 3, 1e-3},
      {"loft with a step",
       [](MeshBuilder& b) {
         std::vector<std::vector<Vec3>> rings = {{{-1, 0, 0}, {1, 0, 0}, {1, 2, 0}, {-1, 2, 0}},
                                                 {{-1, 0, 1}, {1, 0, 1}, {1, 2, 1}, {-1, 2, 1}},
                                                 {{-1, 1, 1}, {1, 1, 1}, {1, 2, 1}, {-1, 2, 1}},
                                                 {{-1, 1, 2}, {1, 1, 2}, {1, 2, 2}, {-1, 2, 2}}};
         b.AddLoft(rings);
         b.AddFan({0, 1.5f, 2}, rings.back());
         b.AddFan({0, 1, 0}, {rings[0].rbegin(), rings[0].rend()});
       },
       6, 1e-3},
  };
  for (const Case& c : cases) {
    MeshBuilder b(c.what);
    c.build(b);
    MeshRef m = b.Build();
    ExpectWellFormed(*m, c.what);
    EXPECT_NEAR(Volume(*m), c.volume, c.tolerance * std::max(1.0, c.volume)) << c.what;
  }
}

TEST(MeshBuilder, SmoothingRoundsCurvesKeepsFoldsAndEarlierPartsAndWeldsItsCorners) {
  constexpr int kSides = 16;
  // A closed 16-sided tube of radius 1 along z, centred on x = `x`.
  auto tube = [](MeshBuilder& b, float x) {
    auto ring = [x](float z) {
      std::vector<Vec3> r;
      for (int i = 0; i < kSides; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / kSides;
        r.push_back({x + std::cos(a), std::sin(a), z});
      }
      return r;
    };
    std::vector<std::vector<Vec3>> rings{ring(0), ring(2)};
    b.AddLoft(rings);
    b.AddFan({x, 0, 2}, rings.back());
    b.AddFan({x, 0, 0}, {rings[0].rbegin(), rings[0].rend()});
  };
  MeshBuilder b;
  tube(b, 5);  // built before the smoothing's first vertex: left faceted
  auto first = static_cast<uint32_t>(b.vertexCount());
  tube(b, 0);
  b.SmoothNormals(60, first);
  b.Weld();
  // Faceted, the first tube's wall keeps a corner a face; smoothed, the second's welds to
  // its ring points; each flat end welds to its ring and middle.
  const size_t end = kSides + 1;
  EXPECT_EQ(b.vertexCount(), (kSides * 4 + 2 * end) + (kSides * 2 + 2 * end));
  MeshRef m = b.Build();
  ExpectWellFormed(*m, "smoothed tube");
  EXPECT_NEAR(Volume(*m), 2 * 2 * (0.5 * kSides * std::sin(2 * kPi / kSides)), 1e-3);
  int round = 0, faceted = 0;
  for (uint32_t v = 0; v < m->positions.size(); ++v) {
    Vec3 p = m->positions[v], n = m->normals[v];
    if (std::fabs(n.z) > 0.5f) {
      EXPECT_NEAR(std::fabs(n.z), 1, 1e-5f) << "the ends stay flat past the 90 degree fold: " << v;
      continue;
    }
    bool early = p.x > 2.5f;  // the tube built before `first`
    Vec3 radial = Vec3{p.x - (early ? 5.0f : 0.0f), p.y, 0}.Normalized();
    if (early) {
      // A flat face's normal is half a side's turn off the radius at its corners.
      faceted += std::fabs(std::acos(std::clamp(Dot(n, radial), -1.0f, 1.0f)) * kRad2Deg - 180.0f / kSides) < 0.01f;
    } else {
      round += Distance(n, radial) < 1e-3f;
    }
  }
  EXPECT_EQ(round, kSides * 2) << "every corner of the wall between two equal faces points straight out";
  EXPECT_EQ(faceted, kSides * 4);
}

TEST(MeshBuilder, SplinesPassThroughTheirPointsAndCloseLoops) {
  std::vector<Vec3> square{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  auto closed = SampleSpline(square, 8, true);
  ASSERT_EQ(closed.size(), 4u * 8 + 1);
  EXPECT_EQ(closed.front().position, closed.back().position);
  for (size_t i = 0; i < square.size(); ++i) {
    EXPECT_NEAR(Distance(closed[i * 8].position, square[i]), 0, 1e-4f);
  }
  for (size_t i = 1; i < closed.size(); ++i) {
    EXPECT_GT(closed[i].distance, closed[i - 1].distance);
    EXPECT_NEAR(closed[i].tangent.Length(), 1, 1e-3f);
  }
  auto open = SampleSpline(square, 4, false);
  EXPECT_NEAR(Distance(open.back().position, square.back()), 0, 1e-4f);
  EXPECT_TRUE(SampleSpline({}, 4, true).empty());
  EXPECT_EQ(SampleSpline({{1, 2, 3}}, 4, false).size(), 1u);
}

TEST(MeshBuilder, MaterialSlotsSplitTheIndicesIntoRuns) {
  MeshBuilder b;
  b.AddBox({}, {1, 1, 1});
  b.SetMaterialSlot(1);
  b.AddBox({2, 0, 0}, {1, 1, 1});
  b.SetMaterialSlot(0);
  b.AddBox({4, 0, 0}, {1, 1, 1});
  MeshRef m = b.Build();
  ASSERT_EQ(m->submeshes.size(), 3u);
  uint32_t next = 0;
  int slots[] = {0, 1, 0};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m->submeshes[i].firstIndex, next);
    EXPECT_EQ(m->submeshes[i].materialSlot, slots[i]);
    next += m->submeshes[i].indexCount;
  }
  EXPECT_EQ(next, m->indices.size());
  // Without slots: one implicit run of everything.
  MeshBuilder plain;
  plain.AddBox({}, {1, 1, 1});
  MeshRef p = plain.Build();
  EXPECT_TRUE(p->submeshes.empty());
  ASSERT_EQ(p->runs().size(), 1u);
  EXPECT_EQ(p->runs()[0].indexCount, 36u);
  EXPECT_EQ(plain.vertexCount(), 0u) << "Build leaves the builder empty";
}

}  // namespace
}  // namespace tolvan
