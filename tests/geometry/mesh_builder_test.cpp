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
  };
  for (const Case& c : cases) {
    MeshBuilder b(c.what);
    c.build(b);
    MeshRef m = b.Build();
    ExpectWellFormed(*m, c.what);
    EXPECT_NEAR(Volume(*m), c.volume, c.tolerance * std::max(1.0, c.volume)) << c.what;
  }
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
