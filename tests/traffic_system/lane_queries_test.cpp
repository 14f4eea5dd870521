// Finding a car's lane from where it stands, and the junctions lanes meet at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/traffic/cross_roads.h"

namespace tolvan {
namespace {

enum Arm { kNorth, kEast, kSouth, kWest };

TEST(LaneQueries, NearestTakesTheCarsOwnSideAndNothingTooFar) {
  CrossRoads c = BuildCrossRoads();
  const LaneGraph& g = c.graph;
  struct Case {
    const char* what;
    Vec3 at;
    std::optional<Vec3> heading;
    std::optional<LaneId> lane;
    float s;
  };
  const Case cases[] = {
      // On the road's middle line, 1.75 m from both lanes: the heading picks the side.
      {"north-bound on the middle line", {0, 0.7f, 50}, Vec3{0, 0, 1}, c.out[kNorth], 42},
      {"south-bound on the middle line", {0, 0.7f, 50}, Vec3{0, 0, -1}, c.in[kNorth], 70},
      {"facing across, nearer the east-bound lane", {30, 0, -1.5f}, Vec3{0, 0, 1}, c.out[kEast], 22},
      // Turned round in its lane, a car takes the lane going its way a lane width off
      // rather than drive against the traffic.
      {"turned round in its lane", {1.75f, 0, 40}, Vec3{0, 0, -1}, c.in[kNorth], 80},
      {"no heading: simply the nearest", {-2, 0, 80}, std::nullopt, c.in[kNorth], 40},
      {"in a field", {40, 0, 40}, Vec3{0, 0, 1}, std::nullopt, 0},
  };
  for (const Case& k : cases) {
    auto place = g.Nearest(k.at, 6, k.heading);
    ASSERT_EQ(place.has_value(), k.lane.has_value()) << k.what;
    if (!place) continue;
    EXPECT_EQ(place->lane, *k.lane) << k.what;
    EXPECT_NEAR(place->s, k.s, 1e-3f) << k.what;
    EXPECT_NEAR(place->offset, std::hypot(k.at.x - place->point.x, k.at.z - place->point.z), 1e-4f) << k.what;
  }
}

TEST(LaneQueries, ProjectAndDirectionFollowTheLanesPieces) {
  CrossRoads c = BuildCrossRoads(120);
  const LaneGraph& g = c.graph;
  // The north loop's first piece runs out and to the right, its last back into the road.
  LaneId loop = c.loop[kNorth];
  Vec3 first = g.DirectionAt(loop, 0), last = g.DirectionAt(loop, g.length(loop));
  EXPECT_GT(first.x, 0.5f);
  EXPECT_GT(first.z, 0.5f);
  EXPECT_LT(last.z, -0.5f);
  EXPECT_NEAR(g.DirectionAt(c.in[kEast], -10).x, -1, 1e-6f);  // beyond its ends: its end pieces
  EXPECT_NEAR(g.DirectionAt(c.in[kEast], 500).x, -1, 1e-6f);
  // Past a lane's end the projection holds to the end and says how far off that is.
  auto beyond = g.Project(c.out[kNorth], {1.75f, 0, 130});
  ASSERT_TRUE(beyond);
  EXPECT_NEAR(beyond->s, g.length(c.out[kNorth]), 1e-3f);
  EXPECT_NEAR(beyond->offset, 10, 1e-3f);
  EXPECT_FALSE(g.Project(99, {}));
  EXPECT_EQ(g.DirectionAt(99, 0), Vec3{});
}

TEST(LaneQueries, JunctionsKnowTheLanesThatMeetThere) {
  CrossRoads c = BuildCrossRoads();
  const LaneGraph& g = c.graph;
  EXPECT_EQ(g.JunctionBetween(c.in[kSouth], c.out[kNorth]), CrossRoads::kJunction);
  EXPECT_EQ(g.JunctionBetween(c.out[kSouth], c.loop[kSouth]), -1);  // runs on, no junction
  EXPECT_EQ(g.JunctionBetween(c.in[kSouth], c.out[kSouth]), -1);    // not joined
  std::vector<LaneId> into = g.LanesInto(CrossRoads::kJunction);
  std::vector<LaneId> ins(c.in.begin(), c.in.end());
  EXPECT_EQ(into, ins);
  EXPECT_TRUE(g.LanesInto(-1).empty());

  // Which ways through the crossing may be driven at once (right-hand traffic).
  struct Ways {
    const char* what;
    int fromA, toA, fromB, toB;  // arms: a way comes in along one and goes out along another
    bool cross;
  };
  const Ways ways[] = {
      {"opposite straight ahead", kSouth, kNorth, kNorth, kSouth, false},
      {"opposite right turns", kSouth, kEast, kNorth, kWest, false},
      {"opposite left turns pass each other", kSouth, kWest, kNorth, kEast, false},
      {"straight across each other", kSouth, kNorth, kEast, kWest, true},
      {"left turn across the oncoming straight", kSouth, kWest, kNorth, kSouth, true},
      {"into the same lane", kSouth, kEast, kWest, kEast, true},
  };
  for (const Ways& w : ways) {
    bool crosses = g.WaysCross(c.in[w.fromA], c.out[w.toA], c.in[w.fromB], c.out[w.toB], 2.6f, 6);
    EXPECT_EQ(crosses, w.cross) << w.what;
    EXPECT_EQ(g.WaysCross(c.in[w.fromB], c.out[w.toB], c.in[w.fromA], c.out[w.toA], 2.6f, 6), crosses) << w.what;
  }
  EXPECT_TRUE(g.WaysCross(c.in[kSouth], 99, c.in[kNorth], c.out[kSouth], 2.6f, 6));
  EXPECT_TRUE(g.LanesInto(5).empty());
}

}  // namespace
}  // namespace tolvan
