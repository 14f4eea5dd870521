#include "platform/traffic/lane_graph.h"

#include <algorithm>

namespace tolvan {

std::optional<LaneId> LaneGraph::AddLane(Lane lane) {
  if (lane.points.size() < 2) return std::nullopt;
  Entry e{std::move(lane), 0, {}};
  for (size_t i = 1; i < e.lane.points.size(); ++i) e.length += Distance(e.lane.points[i - 1], e.lane.points[i]);
  lanes_.push_back(std::move(e));
  return static_cast<LaneId>(lanes_.size() - 1);
}

bool LaneGraph::Connect(LaneId from, LaneId to, int junction) {
  if (!lane(from) || !lane(to)) return false;
  lanes_[from].next.push_back(to);
  connectors_.push_back({from, to, junction});
  return true;
}

const Lane* LaneGraph::lane(LaneId id) const {
  return id >= 0 && static_cast<size_t>(id) < lanes_.size() ? &lanes_[id].lane : nullptr;
}

std::span<const LaneId> LaneGraph::next(LaneId id) const {
  if (!lane(id)) return {};
  return lanes_[id].next;
}

float LaneGraph::length(LaneId id) const { return lane(id) ? lanes_[id].length : 0; }

Vec3 LaneGraph::PointAt(LaneId id, float s) const {
  const Lane* l = lane(id);
  if (!l) return {};
  const auto& p = l->points;
  s = std::max(0.0f, s);
  for (size_t i = 1; i < p.size(); ++i) {
    float d = Distance(p[i - 1], p[i]);
    if (s <= d) return d > 0 ? p[i - 1] + (p[i] - p[i - 1]) * (s / d) : p[i];
    s -= d;
  }
  return p.back();
}

}  // namespace tolvan
