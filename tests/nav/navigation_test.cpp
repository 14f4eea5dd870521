#include "platform/nav/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/nav/nav_agent.h"

namespace tolvan {
namespace {

// A 20 m square floor of 1 m cells (x and z from -10 to 10) with a hole where the wall stands:
// x in [-2, 2), z in [-6, 6). `flip` winds every other triangle the other way.
NavGeometry FloorWithWall(bool flip = false) {
  NavGeometry g;
  for (int z = -10; z <= 10; ++z)
    for (int x = -10; x <= 10; ++x) g.vertices.push_back({float(x), 0, float(z)});
  auto at = [](int x, int z) { return (z + 10) * 21 + (x + 10); };
  int n = 0;
  for (int z = -10; z < 10; ++z)
    for (int x = -10; x < 10; ++x) {
      if (x >= -2 && x < 2 && z >= -6 && z < 6) continue;
      int a = at(x, z), b = at(x + 1, z), c = at(x + 1, z + 1), d = at(x, z + 1);
      bool f = flip && (n++ % 2);
      g.triangles.insert(g.triangles.end(), {a, f ? c : d, f ? d : c, a, f ? b : c, f ? c : b});
    }
  return g;
}

bool InWall(Vec3 p) { return p.x > -2 && p.x < 2 && p.z > -6 && p.z < 6; }

float Length(const NavPath& p) {
  float d = 0;
  for (size_t i = 1; i < p.corners.size(); ++i) d += Distance(p.corners[i - 1], p.corners[i]);
  return d;
}

TEST(NavMesh, APathGoesRoundTheWallWhateverTheWinding) {
  for (bool flip : {false, true}) {
    std::string error;
    auto mesh = BuildNavMesh(FloorWithWall(flip), {}, error);
    ASSERT_TRUE(mesh) << error;
    NavPath p = mesh->FindPath({-8, 0, 0}, {8, 0, 0});
    ASSERT_TRUE(p.complete);
    ASSERT_GE(p.corners.size(), 3u);  // at least one turn
    EXPECT_LT(Distance(p.corners.front(), {-8, 0, 0}), 0.3f);
    EXPECT_LT(Distance(p.corners.back(), {8, 0, 0}), 0.3f);
    // Every point along the way keeps off the wall, by about the agent's radius.
    for (size_t i = 1; i < p.corners.size(); ++i)
      for (float t = 0; t <= 1; t += 0.05f) {
        Vec3 q = p.corners[i - 1] + (p.corners[i] - p.corners[i - 1]) * t;
        EXPECT_FALSE(InWall(q)) << q.x << "," << q.z;
      }
    // Round the end of the wall: over 6 m aside and back on each half.
    EXPECT_GT(Length(p), 2 * std::sqrt(8.f * 8 + 6 * 6) - 0.5f);
    EXPECT_LT(Length(p), 25.f);
  }
}

TEST(NavMesh, AnUnreachableDestinationGivesTheNearestWayAndBadGeometryIsRefused) {
  NavGeometry g = FloorWithWall();
  // An island 30 m away, out of reach.
  int base = static_cast<int>(g.vertices.size());
  for (Vec3 v : {Vec3{30, 0, -3}, Vec3{36, 0, -3}, Vec3{36, 0, 3}, Vec3{30, 0, 3}}) g.vertices.push_back(v);
  g.triangles.insert(g.triangles.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
  std::string error;
  auto mesh = BuildNavMesh(g, {}, error);
  ASSERT_TRUE(mesh) << error;
  NavPath p = mesh->FindPath({-8, 0, 0}, {33, 0, 0});
  EXPECT_FALSE(p.complete);
  ASSERT_FALSE(p.corners.empty());
  EXPECT_NEAR(p.corners.back().x, 9.6f, 0.3f);        // the floor's edge nearest the island, less the radius
  EXPECT_FALSE(mesh->NearestPoint({0, 0, 0}, 0.5f));  // inside the wall
  EXPECT_TRUE(mesh->NearestPoint({0, 0, 8}, 0.5f));

  struct Bad {
    NavGeometry g;
    const char* why;
  };
  for (const Bad& b : {Bad{{}, "whole triangles"}, Bad{{{{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}}, "not there"},
                       Bad{{{{0, 0, 0}, {1, 0, 0}, {0, 0, NAN}}, {0, 1, 2}}, "finite"},
                       Bad{{{{0, 0, 0}, {0.3f, 0, 0}, {0, 0, 0.3f}}, {0, 1, 2}}, "walkable"}}) {
    std::string why;
    EXPECT_FALSE(BuildNavMesh(b.g, {}, why));
    EXPECT_NE(why.find(b.why), std::string::npos) << why;
  }
}

TEST(NavAgent, WalksThePathRoundTheWallAndStopsAtItsEnd) {
  std::string error;
  std::shared_ptr<const NavMesh> mesh = BuildNavMesh(FloorWithWall(), {}, error);
  ASSERT_TRUE(mesh) << error;
  NavAgent agent(mesh, {-8, 0, 0});
  ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
  EXPECT_FALSE(agent.pathPending());
  float before = agent.remainingDistance();
  EXPECT_GT(before, 19);
  int steps = 0;
  for (; agent.hasPath() && steps < 60 * 30; ++steps) {
    agent.Step(1.0f / 60);
    EXPECT_FALSE(InWall(agent.position()));
    EXPECT_LE(agent.velocity().Length(), agent.speed + 1e-3f);
  }
  EXPECT_FALSE(agent.hasPath());
  EXPECT_LT(Distance(agent.position(), {8, 0, 0}), 0.3f);
  EXPECT_EQ(agent.remainingDistance(), 0);
  EXPECT_EQ(agent.velocity().Length(), 0);
  EXPECT_GT(steps, 60 * before / agent.speed);  // never faster than its top speed
}

TEST(NavAgent, OnTheStraightLineFakeWithoutBrakingItArrivesAtSpeed) {
  auto line = std::make_shared<StraightLineNavMesh>();
  NavAgent agent(line, {0, 0, 0});
  agent.autoBraking = false;
  agent.acceleration = 1000;
  ASSERT_TRUE(agent.SetDestination({0, 0, 40}));
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 40);
  float fastest = 0;
  while (agent.hasPath()) {
    agent.Step(0.1f);
    if (agent.hasPath()) fastest = agent.velocity().Length();
  }
  EXPECT_NEAR(fastest, agent.speed, 1e-3f);  // still at full speed on the step before arriving
  EXPECT_EQ(agent.position(), (Vec3{0, 0, 40}));
}

// Two walkers meeting in a strip as narrow as a zebra crossing (3 m, 2.2 m walkable) pass
// each other, whether they come on one line or each keeps to its own edge: the push that
// keeps walkers apart must never outweigh walking on, or a pair in a narrow way stands for good.
TEST(NavCrowd, TwoWalkersMeetingInANarrowCrossingPassEachOther) {
  NavGeometry strip;
  strip.vertices = {{0, 0, 0}, {3, 0, 0}, {3, 0, 24}, {0, 0, 24}};
  strip.triangles = {0, 2, 1, 0, 3, 2};
  std::string error;
  auto mesh = BuildNavMesh(strip, {}, error);
  ASSERT_TRUE(mesh) << error;
  struct Case {
    float xA, xB;  // where each walks across the strip
  };
  for (Case c : {Case{1.5f, 1.5f}, Case{0.7f, 2.3f}, Case{0.5f, 2.5f}}) {
    auto crowd = mesh->MakeCrowd(4, 1);
    ASSERT_TRUE(crowd);
    NavCrowd::Walker w;
    int a = crowd->Add({c.xA, 0, 2}, w), b = crowd->Add({c.xB, 0, 22}, w);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(crowd->RequestMove(a, {c.xA, 0, 23}));
    ASSERT_TRUE(crowd->RequestMove(b, {c.xB, 0, 1}));
    for (int i = 0; i < 60 * 30; ++i) crowd->Step(1 / 60.f);
    EXPECT_GT(crowd->Position(a).z, 22) << "from x " << c.xA << " and " << c.xB;
    EXPECT_LT(crowd->Position(b).z, 2) << "from x " << c.xA << " and " << c.xB;
  }
}

}  // namespace
}  // namespace tolvan
