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

// Where a point lies against a lane: the closest point on it, how far along, how far off
// (measured flat, so a car's height above the road does not count).
struct LanePlace {
  LaneId lane = -1;
  float s = 0;       // metres along the lane
  float offset = 0;  // metres from the lane, on the ground plane
  Vec3 point;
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
  // The unit driving direction at `s` metres along the lane (that of its first or last
  // piece beyond its ends); zero when not in the graph.
  Vec3 DirectionAt(LaneId id, float s) const;
  // The closest point of one lane to `p`; absent when not in the graph.
  std::optional<LanePlace> Project(LaneId id, Vec3 p) const;
  // The lane nearest to `p` within `maxOffset` metres. With a heading, a lane running
  // against it counts `wrongWayPenalty` metres farther, so a car picks its own side of a
  // two-way road. Absent when no lane is that close.
  std::optional<LanePlace> Nearest(Vec3 p, float maxOffset, std::optional<Vec3> heading = std::nullopt,
                                   float wrongWayPenalty = 4.0f) const;
  // The junction number of the way from `from` into `to`; -1 when they meet at none or are
  // not joined.
  int JunctionBetween(LaneId from, LaneId to) const;
  // Whether two ways through a junction (each from a lane's end into the start of the next
  // and on `into` metres along it) come closer than `clearance` metres, or end in the same
  // lane: cars taking them may not be in the junction together.
  bool WaysCross(LaneId fromA, LaneId toA, LaneId fromB, LaneId toB, float clearance, float into) const;
  // The lanes whose ways out meet at `junction`, each once, in the order they were joined.
  std::vector<LaneId> LanesInto(int junction) const;

 private:
  struct Entry {
    Lane lane;
    float length = 0;
    std::vector<float> along;  // metres from the first point to each point: a walk is a search
    std::vector<LaneId> next;
  };
  // The segment holding `s` metres along: the index of its end point, 1 … points − 1.
  static size_t SegmentAt(const Entry& e, float s);
  std::vector<Entry> lanes_;
  std::vector<LaneConnector> connectors_;
};

}  // namespace tolvan
