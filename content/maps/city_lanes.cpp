// The city's lane graph and cruise loop, worked out from the street plan: traffic keeps
// right, a lane stops short of each crossing's zebra stripes, and short lanes inside the
// crossing lead on straight or round the corner.
#include <algorithm>
#include <cmath>

#include "content/maps/city.h"
#include "content/maps/city_layout.h"

namespace tolvan {

using namespace city;

namespace {

constexpr float kBoulevardSpeed = 13.9f;  // 50 km/h
constexpr float kStreetSpeed = 11.1f;     // 40 km/h
constexpr float kTurnSpeed = 6.0f;
constexpr float kPointSpacing = 20.0f;

constexpr int kRows = int(kStreetZ.size());
int NodeOf(int column, int row) { return column * kRows + row; }
Vec3 NodePos(int column, int row) { return {kStreetX[size_t(column)], 0, kStreetZ[size_t(row)]}; }

// How far from a crossing's centre a lane along `dir` stops: past the cross road and its stripes.
float Clearance(int column, Vec3 dir) {
  return (std::fabs(dir.z) > 0.5f ? kStreetHalf : HalfWidthX(size_t(column))) + kCrossingWidth;
}

Vec3 Right(Vec3 d) { return {d.z, 0, -d.x}; }

struct LaneEnd {
  LaneId id;
  Vec3 dir;
  int index, count;  // 0 is the lane nearest the centre line
  Vec3 at;           // the lane's end (incoming) or start (outgoing)
};

struct Crossing {
  std::vector<LaneEnd> in, out;
};

// A quadratic curve from p to q bending round c, `steps` spans.
std::vector<Vec3> Bend(Vec3 p, Vec3 c, Vec3 q, int steps) {
  std::vector<Vec3> pts;
  for (int k = 0; k <= steps; ++k) {
    float s = float(k) / float(steps), a = (1 - s) * (1 - s), b = 2 * s * (1 - s), d = s * s;
    pts.push_back(p * a + c * b + q * d);
  }
  return pts;
}

std::vector<Vec3> Straight(Vec3 a, Vec3 b) {
  int n = std::max(1, int(std::ceil(Distance(a, b) / kPointSpacing)));
  std::vector<Vec3> pts;
  for (int k = 0; k <= n; ++k) pts.push_back(a + (b - a) * (float(k) / float(n)));
  return pts;
}

// Both directions of one road segment between two crossings.
void AddSegment(LaneGraph& g, std::vector<Crossing>& nodes, int c0, int r0, int c1, int r1) {
  const bool alongZ = c0 == c1;
  const bool boulevard = alongZ && c0 == 1;
  const std::vector<float> offsets = LaneOffsets(boulevard);
  const float speed = boulevard ? kBoulevardSpeed : kStreetSpeed;
  for (int way = 0; way < 2; ++way) {
    int fc = way ? c1 : c0, fr = way ? r1 : r0, tc = way ? c0 : c1, tr = way ? r0 : r1;
    Vec3 a = NodePos(fc, fr), b = NodePos(tc, tr);
    Vec3 d = (b - a).Normalized();
    for (size_t k = 0; k < offsets.size(); ++k) {
      Vec3 side = Right(d) * offsets[k];
      Vec3 start = a + d * Clearance(fc, d) + side, end = b - d * Clearance(tc, d) + side;
      Lane lane;
      lane.points = Straight(start, end);
      lane.speedLimit = speed;
      LaneId id = *g.AddLane(std::move(lane));
      int n = int(offsets.size());
      nodes[size_t(NodeOf(fc, fr))].out.push_back({id, d, int(k), n, start});
      nodes[size_t(NodeOf(tc, tr))].in.push_back({id, d, int(k), n, end});
    }
  }
}

// Which incoming lane may go on to which outgoing one: straight on lane for lane, right
// turns from the outer lane, left turns from the inner, no turning back.
bool Allowed(const LaneEnd& in, const LaneEnd& out) {
  float dot = in.dir.x * out.dir.x + in.dir.z * out.dir.z;
  float cross = in.dir.x * out.dir.z - in.dir.z * out.dir.x;
  if (dot < -0.5f) return false;
  if (dot > 0.5f) return out.index == std::min(in.index, out.count - 1);
  if (cross < 0) return in.index == in.count - 1 && out.index == out.count - 1;
  return in.index == 0 && out.index == 0;
}

}  // namespace

LaneGraph BuildCityLanes() {
  LaneGraph g;
  const int columns = int(kStreetX.size());
  std::vector<Crossing> nodes(size_t(columns * kRows));
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r + 1 < kRows; ++r) AddSegment(g, nodes, c, r, c, r + 1);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c + 1 < columns; ++c) AddSegment(g, nodes, c, r, c + 1, r);

  for (size_t j = 0; j < nodes.size(); ++j)
    for (const LaneEnd& in : nodes[j].in)
      for (const LaneEnd& out : nodes[j].out) {
        if (!Allowed(in, out)) continue;
        Lane link;
        link.speedLimit = kTurnSpeed;
        float dot = in.dir.x * out.dir.x + in.dir.z * out.dir.z;
        if (dot > 0.5f)
          link.points = Straight(in.at, out.at);
        else
          link.points = Bend(in.at, in.at + in.dir * Dot(out.at - in.at, in.dir), out.at, 6);
        LaneId id = *g.AddLane(std::move(link));
        g.Connect(in.id, id, int(j));
        g.Connect(id, out.id, int(j));
      }
  return g;
}

std::vector<Vec3> CityCruiseLoop() {
  const float lane = LaneOffsets(true).back();
  const float street = LaneOffsets(false).back();
  const float east = kStreetX.back() - street, north = kStreetZ.back() - street, south = kStreetZ.front() + street;
  // Clockwise from above: north up the boulevard, east, south down the side street, west.
  const Vec3 corners[] = {{lane, 0, south}, {lane, 0, north}, {east, 0, north}, {east, 0, south}};
  constexpr float kRound = 12.0f;
  std::vector<Vec3> loop;
  for (size_t i = 0; i < 4; ++i) {
    Vec3 prev = corners[(i + 3) % 4], at = corners[i], next = corners[(i + 1) % 4];
    Vec3 din = (at - prev).Normalized(), dout = (next - at).Normalized();
    std::vector<Vec3> bend = Bend(at - din * kRound, at, at + dout * kRound, 4);
    loop.insert(loop.end(), bend.begin(), bend.end());
    std::vector<Vec3> run = Straight(at + dout * kRound, next - dout * kRound);
    loop.insert(loop.end(), run.begin() + 1, run.end() - 1);
  }
  return loop;
}

}  // namespace tolvan
