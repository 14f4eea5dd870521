#pragma once
// A crossing of two two-way roads, with a turning loop at each far end: the smallest road
// network where cars meet at a junction and never run out of road. Traffic is tried and
// timed on it away from any map.
#include <array>

#include "platform/traffic/lane_graph.h"

namespace tolvan {

struct CrossRoads {
  LaneGraph graph;
  // Per arm, north (+z), east (+x), south, west: the lane leaving the crossing along the arm,
  // the one coming back into it, and the loop joining them at the arm's far end.
  std::array<LaneId, 4> out{}, in{}, loop{};
  static constexpr int kJunction = 0;
  static constexpr float kInner = 8;           // metres from the centre to each stop line
  static constexpr float kLaneOffset = 1.75f;  // from the road's middle to a lane's
};

// Arms `armLength` metres from the centre; driving on the right at `speedLimit`.
CrossRoads BuildCrossRoads(float armLength = 120, float speedLimit = 13.9f);

}  // namespace tolvan
