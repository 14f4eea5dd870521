/*
 * Keeps each lane with its running distances, so a distance along it becomes a point or direction
 * by binary search, while projection walks the pieces. Lane ids are indices into lanes_, and no
 * method removes a lane, so ids stay good as the graph grows. Connect records a join twice: in the
 * lane's own list for route choice, and in connectors_ for junction queries. A Lane pointer holds
 * only until the next AddLane, which may move the storage.
 */
#include "platform/traffic/lane_graph.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tolvan {

std::optional<LaneId> LaneGraph::AddLane(Lane lane) {
  if (lane.points.size() < 2) return std::nullopt;
  Entry e{std::move(lane), 0, {}, {}};
  e.along.push_back(0);
  for (size_t i = 1; i < e.lane.points.size(); ++i) {
    e.length += Distance(e.lane.points[i - 1], e.lane.points[i]);
    // One entry per point, the last equal to the length: pieces of 3 m and 2 m give 0, 3, 5.
    e.along.push_back(e.length);
  }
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

size_t LaneGraph::SegmentAt(const Entry& e, float s) {
  // The first point at or past `s`, held to the last segment.
  const auto it = std::lower_bound(e.along.begin() + 1, e.along.end() - 1, s);
  // The search skips the first and last points, so the index runs from 1 to the last and i - 1 is
  // valid. With points at 0, 3 and 5 m, s = 3 gives 1, and s = 4 or 9 gives 2.
  return static_cast<size_t>(it - e.along.begin());
}

Vec3 LaneGraph::PointAt(LaneId id, float s) const {
  if (!lane(id)) return {};
  const Entry& e = lanes_[static_cast<size_t>(id)];
  const auto& p = e.lane.points;
  s = std::max(0.0f, s);
  if (s >= e.length) return p.back();
  const size_t i = SegmentAt(e, s);
  const float d = e.along[i] - e.along[i - 1];
  // The piece has no length only when s is 0 and the lane opens with repeated points; dividing
  // would then give NaN.
  return d > 0 ? p[i - 1] + (p[i] - p[i - 1]) * ((s - e.along[i - 1]) / d) : p[i];
}

Vec3 LaneGraph::DirectionAt(LaneId id, float s) const {
  if (!lane(id)) return {};
  const Entry& e = lanes_[static_cast<size_t>(id)];
  const auto& p = e.lane.points;
  // The segment holding `s`, or the nearest one of some length past a run of repeated points.
  for (size_t i = SegmentAt(e, s); i < p.size(); ++i) {
    const float d = e.along[i] - e.along[i - 1];
    if (d > 0) return (p[i] - p[i - 1]) / d;
  }
  return (p.back() - p.front()).Normalized();
}

std::optional<LanePlace> LaneGraph::Project(LaneId id, Vec3 at) const {
  const Lane* l = lane(id);
  if (!l) return std::nullopt;
  const auto& p = l->points;
  LanePlace best{id, 0, INFINITY, p.front()};
  float along = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    Vec3 a = p[i - 1], ab = p[i] - a;
    Vec3 flat{ab.x, 0, ab.z};
    float len = ab.Length();
    // The share is found on the flat but applied to the sloping length: halfway along a piece 4 m
    // across and 3 m up is 2.5 m along.
    float t = flat.SqrLength() > 0
                  ? std::clamp(Dot(Vec3{at.x - a.x, 0, at.z - a.z}, flat) / flat.SqrLength(), 0.0f, 1.0f)
                  : 0;
    Vec3 q = a + ab * t;
    float off = std::hypot(at.x - q.x, at.z - q.z);
    if (off < best.offset) best = {id, along + len * t, off, q};
    along += len;
  }
  return best;
}

std::optional<LanePlace> LaneGraph::Nearest(Vec3 p, float maxOffset, std::optional<Vec3> heading,
                                            float wrongWayPenalty) const {
  std::optional<LanePlace> best;
  float bestScore = INFINITY;
  for (LaneId id = 0; id < static_cast<LaneId>(lanes_.size()); ++id) {
    auto place = Project(id, p);
    if (!place || place->offset > maxOffset) continue;
    float score = place->offset;
    // The penalty sways only the choice, after the maxOffset test: at the default 4, an oncoming
    // lane 1 m off scores 5 and loses to one 3 m off, and the returned offset stays the true one.
    if (heading && Dot(*heading, DirectionAt(id, place->s)) < 0) score += wrongWayPenalty;
    if (score < bestScore) {
      bestScore = score;
      best = place;
    }
  }
  return best;
}

int LaneGraph::JunctionBetween(LaneId from, LaneId to) const {
  for (const LaneConnector& c : connectors_)
    if (c.from == from && c.to == to) return c.junction;
  return -1;
}

namespace {
float PointToSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab{b.x - a.x, 0, b.z - a.z};
  float len2 = ab.SqrLength();
  float t = len2 > 0 ? std::clamp(Dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2, 0.0f, 1.0f) : 0;
  return std::hypot(p.x - (a.x + ab.x * t), p.z - (a.z + ab.z * t));
}

// Flat distance between two segments: 0 when they cross.
float SegmentToSegment(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  auto side = [](Vec3 p, Vec3 q, Vec3 r) { return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x); };
  float d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
  // Strict signs leave touching or collinear segments to the end-point distances below, which give
  // 0 where they meet.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
  return std::min({PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b), PointToSegment(d, a, b)});
}
}  // namespace

bool LaneGraph::WaysCross(LaneId fromA, LaneId toA, LaneId fromB, LaneId toB, float clearance, float into) const {
  if (!lane(fromA) || !lane(toA) || !lane(fromB) || !lane(toB)) return true;  // unknown: keep apart
  if (toA == toB) return true;
  auto way = [&](LaneId from, LaneId to) {
    // Two straight pieces: across the junction, then a chord to `into` metres along the next lane.
    // Ways out of one lane share their first point, so any positive clearance counts them as
    // crossing.
    return std::array<Vec3, 3>{PointAt(from, length(from)), PointAt(to, 0), PointAt(to, into)};
  };
  auto a = way(fromA, toA), b = way(fromB, toB);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (SegmentToSegment(a[i], a[i + 1], b[j], b[j + 1]) < clearance) return true;
  return false;
}

std::vector<LaneId> LaneGraph::LanesInto(int junction) const {
  std::vector<LaneId> out;
  // Plain joins carry -1, so a negative number must not gather them as one junction.
  if (junction < 0) return out;
  for (const LaneConnector& c : connectors_)
    if (c.junction == junction && std::find(out.begin(), out.end(), c.from) == out.end()) out.push_back(c.from);
  return out;
}

}  // namespace tolvan
