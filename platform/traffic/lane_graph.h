#pragma once
// The roads as traffic drives them: lanes (polylines driven from their first point to their
// last) joined end to start by connectors, those of one crossing sharing a junction number.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/runtime/math.h"

namespace tolvan {

using LaneId = int;

struct Lane {
  std::vector<Vec3> points;  // two or more, in driving order
  float speedLimit = 13.9f;  // m/s
};

struct LaneConnector {
  LaneId from = -1, to = -1;
  int junction = -1;  // -1 where a lane simply runs on into the next
};

class LaneGraph {
 public:
  // Absent for a lane of fewer than two points.
  std::optional<LaneId> AddLane(Lane lane);
  // False, and nothing joined, when either lane is not in the graph.
  bool Connect(LaneId from, LaneId to, int junction = -1);

  const Lane* lane(LaneId id) const;  // null when not in the graph
  size_t laneCount() const { return lanes_.size(); }
  // The lanes a car may take at the end of `id`, in the order they were joined.
  std::span<const LaneId> next(LaneId id) const;
  const std::vector<LaneConnector>& connectors() const { return connectors_; }
  float length(LaneId id) const;  // 0 when not in the graph
  // The point `s` metres along the lane, held to its ends.
  Vec3 PointAt(LaneId id, float s) const;

 private:
  struct Entry {
    Lane lane;
    float length = 0;
    std::vector<LaneId> next;
  };
  std::vector<Entry> lanes_;
  std::vector<LaneConnector> connectors_;
};

}  // namespace tolvan
