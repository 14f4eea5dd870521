// The courses as straights and arcs. The main loop is closed by solving the length of
// two straights (15 m and 85 m with the pieces below; 665 m a lap); the sweeper's
// pieces close by themselves.
#include <cmath>

#include "content/maps/drift_track.h"

namespace tolvan {

namespace {
struct Piece {
  float length;  // straight: metres; arc: degrees turned
  float radius;  // 0 for a straight; negative turns left
};

// Heading angle in degrees about +Y; 0 runs along +Z, 90 along +X (a right turn).
Vec3 Dir(float deg) { return {std::sin(deg * kDeg2Rad), 0, std::cos(deg * kDeg2Rad)}; }

void Walk(const std::vector<Piece>& pieces, float spacing, std::vector<CoursePoint>* out, Vec3& pos, float& heading) {
  for (const Piece& p : pieces) {
    if (p.radius == 0) {
      int n = std::max(1, int(std::round(p.length / spacing)));
      for (int i = 0; i < n; ++i) {
        if (out) out->push_back({pos, Dir(heading), 0});
        pos += Dir(heading) * (p.length / float(n));
      }
      continue;
    }
    float r = std::fabs(p.radius), side = p.radius > 0 ? 1.0f : -1.0f;
    float arc = r * p.length * kDeg2Rad;
    int n = std::max(2, int(std::round(arc / spacing)));
    float step = p.length / float(n);
    Vec3 centre = pos + Dir(heading + 90.0f * side) * r;
    for (int i = 0; i < n; ++i) {
      if (out) out->push_back({pos, Dir(heading), side / r});
      heading += step * side;
      pos = centre - Dir(heading + 90.0f * side) * r;
    }
  }
}
}  // namespace

std::vector<CoursePoint> DriftTrackCourse(float spacing) {
  // Two straights (a along -Z, b along -X) are solved so the loop closes.
  auto pieces = [](float a, float b) {
    return std::vector<Piece>{{110, 0}, {90, 50}, {40, 0},  {90, 25}, {30, 0}, {90, -35},
                              {90, 35}, {a, 0},   {90, 60}, {b, 0},   {90, 40}};
  };
  Vec3 pos{};
  float heading = 0;
  Walk(pieces(0, 0), spacing, nullptr, pos, heading);
  float a = pos.z, b = pos.x;  // what the two straights must take back
  std::vector<CoursePoint> out;
  pos = {};
  heading = 0;
  Walk(pieces(a, b), spacing, &out, pos, heading);
  return out;
}

std::vector<CoursePoint> SweeperCourse(float spacing) {
  // Anticlockwise from the east straight: the sweeper, then three hairpins of 40 m.
  const float r = kSweeperRadius;
  const std::vector<Piece> pieces = {{60, 0}, {90, -r}, {90, -40}, {r + 20, 0}, {90, -40}, {r - 40, 0}, {90, -40}};
  std::vector<CoursePoint> out;
  Vec3 pos{-45, 0, -20};
  float heading = 0;
  Walk(pieces, spacing, &out, pos, heading);
  return out;
}

}  // namespace tolvan
