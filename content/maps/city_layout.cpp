/*
 * Turns the street plan's constants into rectangles: blocks between the roads first, then the
 * raised strips along their edges and the outer kerb, then a height lookup over those strips.
 * Nothing is cached, so each call builds its list afresh.
 */
#include "content/maps/city_layout.h"

namespace tolvan::city {

std::vector<float> LaneOffsets(bool boulevard) {
  if (boulevard) return {1.75f, 5.25f};
  return {2.5f};
}

std::vector<Block> Blocks() {
  std::vector<Block> out;
  for (size_t c = 0; c + 1 < kStreetX.size(); ++c)
    for (size_t r = 0; r + 1 < kStreetZ.size(); ++r) {
      Block b;
      // Each side gives up half of the road it borders, so column 0, row 0 spans x from -95 to -7
      // and z from -295 to -205.
      b.area = {kStreetX[c] + HalfWidthX(c), kStreetX[c + 1] - HalfWidthX(c + 1), kStreetZ[r] + kStreetHalf,
                kStreetZ[r + 1] - kStreetHalf};
      b.column = int(c);
      b.row = int(r);
      // One square each side of the boulevard, diagonally across the middle crossing.
      b.square = (c == 1 && r == 2) || (c == 0 && r == 3);
      out.push_back(b);
    }
  return out;
}

Rect2 OuterKerb() {
  return {kStreetX.front() - kStreetHalf, kStreetX.back() + kStreetHalf, kStreetZ.front() - kStreetHalf,
          kStreetZ.back() + kStreetHalf};
}

std::vector<Rect2> Pavements() {
  std::vector<Rect2> out;
  const float p = kPavementWidth;
  for (const Block& b : Blocks()) {
    if (b.square) continue;
    const Rect2& a = b.area;
    out.push_back({a.x0, a.x1, a.z0, a.z0 + p});
    out.push_back({a.x0, a.x1, a.z1 - p, a.z1});
    // The side strips stop short at both ends, since the two above already fill the corners; no
    // strip overlaps another.
    out.push_back({a.x0, a.x0 + p, a.z0 + p, a.z1 - p});
    out.push_back({a.x1 - p, a.x1, a.z0 + p, a.z1 - p});
  }
  const Rect2 k = OuterKerb();
  out.push_back({k.x0 - p, k.x0, k.z0 - p, k.z1 + p});
  out.push_back({k.x1, k.x1 + p, k.z0 - p, k.z1 + p});
  out.push_back({k.x0, k.x1, k.z0 - p, k.z0});
  out.push_back({k.x0, k.x1, k.z1, k.z1 + p});
  return out;
}

float SurfaceHeight(float x, float z) {
  // Edges count as pavement, while ground inside a built block beyond its strips reads as road
  // level.
  for (const Rect2& r : Pavements())
    if (x >= r.x0 && x <= r.x1 && z >= r.z0 && z <= r.z1) return kKerbHeight;
  return 0;
}

}  // namespace tolvan::city
