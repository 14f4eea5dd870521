// Where the city's pedestrians may walk: the pavement tops, the two squares and a zebra
// crossing on every arm of every crossing, each reaching a little onto the pavements so
// the walkable surface runs on without a gap.
#include "content/maps/city.h"
#include "content/maps/city_layout.h"

namespace tolvan {

using namespace city;

namespace {
constexpr float kStripeLift = 0.02f;
constexpr float kOntoPavement = 0.5f;

void AddQuad(NavGeometry& g, const Rect2& r, float y) {
  int base = int(g.vertices.size());
  g.vertices.push_back({r.x0, y, r.z0});
  g.vertices.push_back({r.x1, y, r.z0});
  g.vertices.push_back({r.x1, y, r.z1});
  g.vertices.push_back({r.x0, y, r.z1});
  g.triangles.insert(g.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}
}  // namespace

NavGeometry CityWalkways() {
  NavGeometry g;
  for (const Rect2& p : Pavements()) AddQuad(g, p, kKerbHeight);
  for (const Block& b : Blocks())
    if (b.square) AddQuad(g, b.area, 0);
  const size_t columns = kStreetX.size(), rows = kStreetZ.size();
  for (size_t c = 0; c < columns; ++c)
    for (size_t r = 0; r < rows; ++r) {
      const float x = kStreetX[c], z = kStreetZ[r], hx = HalfWidthX(c), hz = kStreetHalf;
      const float wideX = hx + kOntoPavement, wideZ = hz + kOntoPavement;
      if (r + 1 < rows) AddQuad(g, {x - wideX, x + wideX, z + hz, z + hz + kCrossingWidth}, kStripeLift);
      if (r > 0) AddQuad(g, {x - wideX, x + wideX, z - hz - kCrossingWidth, z - hz}, kStripeLift);
      if (c + 1 < columns) AddQuad(g, {x + hx, x + hx + kCrossingWidth, z - wideZ, z + wideZ}, kStripeLift);
      if (c > 0) AddQuad(g, {x - hx - kCrossingWidth, x - hx, z - wideZ, z + wideZ}, kStripeLift);
    }
  return g;
}

}  // namespace tolvan
