#include "platform/traffic/lane_graph.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/traffic/traffic_random.h"
#include "platform/traffic/traffic_system.h"

namespace tolvan {
namespace {

// A road running north into a crossing, with ways on to the left, ahead and right.
struct Crossing {
  LaneGraph g;
  LaneId in = -1, left = -1, ahead = -1, right = -1;
  Crossing() {
    in = *g.AddLane({{{0, 0, 0}, {0, 0, 30}, {0, 0, 50}}});
    left = *g.AddLane({{{0, 0, 55}, {-40, 0, 55}}});
    ahead = *g.AddLane({{{0, 0, 60}, {0, 0, 100}}});
    right = *g.AddLane({{{0, 0, 55}, {40, 0, 55}}});
    for (LaneId out : {left, ahead, right}) EXPECT_TRUE(g.Connect(in, out, 7));
  }
};

TEST(LaneGraph, LanesHaveLengthPointsAlongThemAndTheirWaysOut) {
  Crossing c;
  EXPECT_FLOAT_EQ(c.g.length(c.in), 50);
  EXPECT_EQ(c.g.PointAt(c.in, 40), (Vec3{0, 0, 40}));  // on its second piece
  EXPECT_EQ(c.g.PointAt(c.in, -5), (Vec3{0, 0, 0}));   // held to its ends
  EXPECT_EQ(c.g.PointAt(c.in, 500), (Vec3{0, 0, 50}));
  auto next = c.g.next(c.in);
  EXPECT_EQ(std::vector<LaneId>(next.begin(), next.end()), (std::vector<LaneId>{c.left, c.ahead, c.right}));
  EXPECT_TRUE(c.g.next(c.ahead).empty());
  EXPECT_EQ(c.g.connectors().at(1).junction, 7);
  // What is not in the graph reads as absent.
  EXPECT_FALSE(c.g.AddLane({{{0, 0, 0}}}));
  EXPECT_FALSE(c.g.Connect(c.in, 99));
  EXPECT_FALSE(c.g.Connect(-1, c.in));
  EXPECT_EQ(c.g.lane(99), nullptr);
  EXPECT_TRUE(c.g.next(-3).empty());
  EXPECT_EQ(c.g.length(99), 0);
}

TEST(TrafficRandom, TurnsAreEvenAndRepeatWithTheirSeed) {
  Crossing c;
  std::map<LaneId, int> count;
  std::vector<LaneId> first;
  TrafficRandom r(42), again(42);
  for (int i = 0; i < 3000; ++i) {
    LaneId way = *ChooseTurn(c.g, c.in, r);
    ++count[way];
    EXPECT_EQ(*ChooseTurn(c.g, c.in, again), way);
  }
  for (LaneId way : {c.left, c.ahead, c.right}) {
    EXPECT_GT(count[way], 900) << way;
    EXPECT_LT(count[way], 1100) << way;
  }
  EXPECT_FALSE(ChooseTurn(c.g, c.ahead, r));  // a dead end
  EXPECT_EQ(r.Below(0), 0u);
  // Pinned: the stream is part of what a recorded run replays.
  TrafficRandom pinned(1);
  EXPECT_EQ(pinned.Next(), 0x910a2dec89025cc1ull);
}

TEST(FakeTrafficSystem, RemembersItsSwitch) {
  FakeTrafficSystem fake;
  TrafficSystem& t = fake;
  EXPECT_FALSE(t.running());
  t.SetRunning(true);
  EXPECT_TRUE(t.running());
  EXPECT_EQ(fake.switches(), 1);
}

}  // namespace
}  // namespace tolvan
