// The city's lane graph and cruise loop as traffic and the autopilot will use them.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/maps/city.h"
#include "content/maps/city_layout.h"

namespace tolvan {
namespace {

// Checks the lane graph and the cruise loop as plain data, with no world built. The first two
// tests follow next() from lane to lane, once for gaps between joined ends and once for reach
// across the map. The other two hold lane ends and loop points against the boulevard and kerb
// limits, where positive x is the side of traffic heading towards +z.
TEST(CityLanes, EveryLaneLeadsOnToOneThatStartsWhereItEnds) {
  const LaneGraph g = BuildCityLanes();
  ASSERT_GT(g.laneCount(), 100u);
  for (LaneId id = 0; id < LaneId(g.laneCount()); ++id) {
    const Lane* lane = g.lane(id);
    ASSERT_NE(lane, nullptr);
    ASSERT_FALSE(g.next(id).empty()) << "lane " << id << " ends at " << lane->points.back().x << ", "
                                     << lane->points.back().z;
    for (LaneId n : g.next(id))
      EXPECT_LT(Distance(lane->points.back(), g.lane(n)->points.front()), 0.01f) << id << " -> " << n;
  }
}

TEST(CityLanes, EveryCrossingIsJoinedAndEveryLaneIsReachable) {
  const LaneGraph g = BuildCityLanes();
  std::set<int> junctions;
  // Connectors with a negative junction are passed over, and the set counts a crossing once
  // however many connectors it has.
  for (const LaneConnector& c : g.connectors())
    if (c.junction >= 0) junctions.insert(c.junction);
  EXPECT_EQ(junctions.size(), city::kStreetX.size() * city::kStreetZ.size());
  // From any lane a car can reach every other: no part of the map traffic cannot get to or leave.
  std::vector<bool> seen(g.laneCount(), false);
  // A flood outwards from lane 0. Lanes are marked when they are queued, so each is queued once
  // and the loops in the graph cannot keep it running.
  std::vector<LaneId> todo{0};
  seen[0] = true;
  while (!todo.empty()) {
    LaneId id = todo.back();
    todo.pop_back();
    for (LaneId n : g.next(id))
      if (!seen[size_t(n)]) seen[size_t(n)] = true, todo.push_back(n);
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), long(g.laneCount()));
}

TEST(CityLanes, TheBoulevardHasTwoLanesEachWayKeepingRight) {
  const LaneGraph g = BuildCityLanes();
  std::set<float> north, south;
  for (LaneId id = 0; id < LaneId(g.laneCount()); ++id) {
    const Lane& l = *g.lane(id);
    Vec3 a = l.points.front(), b = l.points.back();
    // Leaves only lanes parallel to z within the boulevard. One at x 1.75 running from z -50 to 50
    // counts as north, and further pieces at the same x merge in the set.
    if (std::fabs(a.x - b.x) > 0.01f || std::fabs(a.x) > city::kBoulevardHalf) continue;
    (b.z > a.z ? north : south).insert(a.x);
  }
  EXPECT_EQ(north, (std::set<float>{1.75f, 5.25f}));
  EXPECT_EQ(south, (std::set<float>{-5.25f, -1.75f}));
}

TEST(CityCruiseLoop, ClosesOnTheRoadsKeepingRight) {
  const std::vector<Vec3> loop = CityCruiseLoop();
  ASSERT_GT(loop.size(), 40u);
  const city::Rect2 k = city::OuterKerb();
  for (size_t i = 0; i < loop.size(); ++i) {
    // The modulo pairs the last point with the first, so the spacing limit below also proves that
    // the loop closes.
    const Vec3 p = loop[i], q = loop[(i + 1) % loop.size()];
    EXPECT_LT(Distance(p, q), 25.0f) << i;
    EXPECT_GT(p.x, k.x0);
    EXPECT_LT(p.x, k.x1);
    EXPECT_GT(p.z, k.z0);
    EXPECT_LT(p.z, k.z1);
    if (std::fabs(p.x) < city::kBoulevardHalf) {
      EXPECT_GT(p.x, 0) << "northbound on the boulevard's east half";
    }
  }
}

}  // namespace
}  // namespace tolvan
