// How the city looks: asphalt with lane lines and zebra stripes, paving slabs on kerbs,
// the two squares, buildings with bands of windows, street furniture, signs and arrows.
// Static things are merged into one mesh per material per chunk (a block, the ground,
// the pavements), so the district costs a handful of draws; repeated props share one
// mesh each and are drawn instanced.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/look/city_look.h"
#include "content/look/palette.h"
#include "content/maps/city.h"
#include "content/maps/city_layout.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/physics/colliders.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"

namespace tolvan {

using namespace city;

namespace {

constexpr float kFloor = 3.2f;
constexpr Vec3 kUp{0, 1, 0};

void Draw(World& w, Object& o, MeshRef mesh, const std::string& material, bool shadows = true) {
  // The city's scenery is drawn and never read again: its arrays need not outlive the upload.
  mesh->releaseAfterUpload = true;
  auto& mr = o.AddComponent<MeshRenderer>(std::move(mesh), w.assets().GetMaterial(material));
  mr.castShadows = shadows;
}

// Faces are laid in pieces no longer than this a side: with every edge under 40 m the
// renderer can work the fog out at the corners instead of at each pixel, and a long
// strip of pavement or paint would otherwise put the whole mesh on the dearer path.
constexpr float kPiece = 28.0f;

int Pieces(float length) { return std::max(1, int(std::ceil(length / kPiece))); }

// A flat rectangle on the ground at height y, facing up.
void Flat(MeshBuilder& b, float x0, float x1, float z0, float z1, float y) {
  const int nx = Pieces(x1 - x0), nz = Pieces(z1 - z0);
  for (int i = 0; i < nx; ++i)
    for (int k = 0; k < nz; ++k) {
      float a0 = x0 + (x1 - x0) * float(i) / float(nx), a1 = x0 + (x1 - x0) * float(i + 1) / float(nx);
      float c0 = z0 + (z1 - z0) * float(k) / float(nz), c1 = z0 + (z1 - z0) * float(k + 1) / float(nz);
      b.AddQuad({a0, y, c1}, {a1, y, c1}, {a1, y, c0}, {a0, y, c0});
    }
}

float Hash(int a) {
  uint32_t h = uint32_t(a) * 2654435761u;
  h ^= h >> 16;
  return float(h % 1000u) / 1000.0f;
}

// A piece of an upright face on the plane through `c` facing `n`: `a0..a1` across it
// (to the right seen from outside), `y0..y1` up it.
void FacePiece(MeshBuilder& b, Vec3 c, Vec3 n, float a0, float a1, float y0, float y1) {
  if (a1 <= a0 || y1 <= y0) return;
  Vec3 r = Cross(kUp, n);
  auto at = [&](float a, float y) { return Vec3{c.x, y, c.z} + r * a; };
  const int na = Pieces(a1 - a0), ny = Pieces(y1 - y0);
  for (int i = 0; i < na; ++i)
    for (int k = 0; k < ny; ++k) {
      float p0 = a0 + (a1 - a0) * float(i) / float(na), p1 = a0 + (a1 - a0) * float(i + 1) / float(na);
      float q0 = y0 + (y1 - y0) * float(k) / float(ny), q1 = y0 + (y1 - y0) * float(k + 1) / float(ny);
      b.AddQuad(at(p0, q0), at(p1, q0), at(p1, q1), at(p0, q1));
    }
}

struct Lot {
  Vec3 center, size;
};

// How high a neighbour standing flush against this side hides it (0 if nothing does):
// the part of a wall behind a neighbour is never seen, yet drawn before that neighbour
// it is shaded in full and then covered.
float HiddenBelow(const Lot& me, Vec3 n, const std::vector<Lot>& lots) {
  const bool alongX = std::fabs(n.x) > 0;
  const float face = alongX ? me.center.x + n.x * me.size.x / 2 : me.center.z + n.z * me.size.z / 2;
  const float lo = alongX ? me.center.z - me.size.z / 2 : me.center.x - me.size.x / 2;
  const float hi = alongX ? me.center.z + me.size.z / 2 : me.center.x + me.size.x / 2;
  float hidden = 0;
  for (const Lot& o : lots) {
    if (&o == &me) continue;
    const float back = alongX ? o.center.x - n.x * o.size.x / 2 : o.center.z - n.z * o.size.z / 2;
    const float olo = alongX ? o.center.z - o.size.z / 2 : o.center.x - o.size.x / 2;
    const float ohi = alongX ? o.center.z + o.size.z / 2 : o.center.x + o.size.x / 2;
    if (std::fabs(back - face) < 0.05f && olo <= lo + 0.05f && ohi >= hi - 0.05f)
      hidden = std::max(hidden, o.center.y + o.size.y / 2);
  }
  return hidden;
}

// One building: its facade colour with a band of windows every floor on each side, and a
// tar roof inside a rim. The pieces tile the walls without overlapping, so each pixel of a
// facade is shaded once; sides behind a neighbour are left out up to its height, and the
// floor, never seen, is left out.
void AddBuilding(MeshBuilder& b, const Lot& lot, const std::vector<Lot>& lots, int seed) {
  const Vec3 center = lot.center, size = lot.size;
  const Color wall = city_look::kFacades[size_t(seed) % std::size(city_look::kFacades)];
  const float base = center.y - size.y / 2, top = center.y + size.y / 2;
  const float hx = size.x / 2, hz = size.z / 2, rim = 0.4f;
  b.SetColor(city_look::kRoofTar);
  Flat(b, center.x - hx + rim, center.x + hx - rim, center.z - hz + rim, center.z + hz - rim, top);
  b.SetColor(wall);
  Flat(b, center.x - hx, center.x + hx, center.z - hz, center.z - hz + rim, top);
  Flat(b, center.x - hx, center.x + hx, center.z + hz - rim, center.z + hz, top);
  Flat(b, center.x - hx, center.x - hx + rim, center.z - hz + rim, center.z + hz - rim, top);
  Flat(b, center.x + hx - rim, center.x + hx, center.z - hz + rim, center.z + hz - rim, top);
  const Vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : sides) {
    const float half = std::fabs(n.x) > 0 ? hz : hx;
    const Vec3 c = center + n * (std::fabs(n.x) > 0 ? hx : hz);
    const float from = std::max(base, HiddenBelow(lot, n, lots));
    const float in = half - 0.8f;  // the windows' half-width: a pier of wall at each corner
    b.SetColor(wall);
    FacePiece(b, c, n, -half, -in, from, top);
    FacePiece(b, c, n, in, half, from, top);
    // Between the piers, wall and window bands in turn up the building.
    float below = base;  // top of the bands laid so far
    int floor = 0;
    for (float y = base + 2.6f; y + 1.6f < top; y += kFloor, ++floor) {
      b.SetColor(wall);
      FacePiece(b, c, n, -in, in, std::max(below, from), y);
      below = y + 1.4f;
      bool lit = Hash(seed * 131 + floor * 7 + int(n.x * 3 + n.z)) > 0.78f;
      b.SetColor(lit ? city_look::kWindowLit : city_look::kWindowDark);
      FacePiece(b, c, n, -in, in, std::max(y, from), below);
    }
    b.SetColor(wall);
    FacePiece(b, c, n, -in, in, std::max(below, from), top);
  }
}

void DressBuildings(World& w, Transform& blocks) {
  int seed = 0;
  for (size_t i = 0; i < blocks.childCount(); ++i) {
    Transform& chunk = blocks.GetChild(i);
    if (chunk.childCount() == 0) continue;
    std::vector<Lot> lots;
    for (size_t k = 0; k < chunk.childCount(); ++k) {
      Object& o = chunk.GetChild(k).object();
      if (auto* box = o.GetComponent<BoxCollider>()) lots.push_back({o.transform().localPosition, box->size});
    }
    // One mesh a 100 m cell: the long ring round the edge then falls into pieces the
    // view's frustum and draw distance can leave out, and each is drawn near to far.
    std::map<std::pair<int, int>, MeshBuilder> cells;
    for (const Lot& lot : lots) {
      std::pair<int, int> cell{int(std::floor(lot.center.x / 100)), int(std::floor(lot.center.z / 100))};
      auto it = cells
                    .try_emplace(cell, chunk.object().name + "_" + std::to_string(cell.first) + "_" +
                                           std::to_string(cell.second))
                    .first;
      AddBuilding(it->second, lot, lots, seed++);
    }
    for (auto& [cell, b] : cells) {
      Object& piece = w.CreateObject(chunk.object().name + "Facades", &chunk.object());
      // Facades fill much of the screen: shaded without the shadow map they cost far less,
      // and the street's own shadows (cars, lamps, people) fall on the ground, not on walls.
      Draw(w, piece, b.Build(), "Building");
      piece.GetComponent<MeshRenderer>()->receiveShadows = false;
    }
  }
}

// The road surface and its paint: lane lines along every segment, zebra stripes on every arm.
MeshRef GroundMesh() {
  MeshBuilder b("city_ground");
  const float lift = 0.02f;
  for (const Block& blk : Blocks()) {
    if (!blk.square) continue;
    const Rect2& a = blk.area;
    b.SetColor(city_look::kSquarePaving);
    for (float x = a.x0; x < a.x1 - 0.1f; x += 22)
      for (float z = a.z0; z < a.z1 - 0.1f; z += 22.5f)
        Flat(b, x, std::min(x + 22, a.x1), z, std::min(z + 22.5f, a.z1), lift / 2);
    // Parking bays along two sides: a place to practise a drift into a box.
    b.SetColor(palette::kLaneWhite);
    for (float x = a.x0 + 6; x < a.x1 - 6; x += 3)
      for (float z : {a.z0 + 1, a.z1 - 6}) Flat(b, x, x + 0.12f, z, z + 5, lift);
  }
  for (size_t c = 0; c < kStreetX.size(); ++c)
    for (size_t r = 0; r < kStreetZ.size(); ++r) {
      const float x = kStreetX[c], z = kStreetZ[r], hx = HalfWidthX(c), hz = kStreetHalf;
      // Lines along z to the next crossing north, along x to the next east.
      if (r + 1 < kStreetZ.size()) {
        const float z0 = z + hz + kCrossingWidth, z1 = kStreetZ[r + 1] - hz - kCrossingWidth;
        if (c == 1) {
          b.SetColor(palette::kLaneYellow);
          for (float s : {-0.2f, 0.08f}) Flat(b, x + s, x + s + 0.12f, z0, z1, lift);
        }
        b.SetColor(palette::kLaneWhite);
        for (float lz = z0; lz + 3 < z1; lz += 6)
          for (float off : c == 1 ? std::vector<float>{-3.5f, 3.5f} : std::vector<float>{0.0f})
            Flat(b, x + off - 0.07f, x + off + 0.07f, lz, lz + 3, lift);
        b.SetColor(palette::kKerbWhite);
        for (float sx = x - hx + 0.5f; sx < x + hx - 0.4f; sx += 1.0f) {
          Flat(b, sx, sx + 0.5f, z + hz + 0.2f, z + hz + kCrossingWidth - 0.2f, lift);
          Flat(b, sx, sx + 0.5f, kStreetZ[r + 1] - hz - kCrossingWidth + 0.2f, kStreetZ[r + 1] - hz - 0.2f, lift);
        }
      }
      if (c + 1 < kStreetX.size()) {
        const float x0 = x + hx + kCrossingWidth, x1 = kStreetX[c + 1] - HalfWidthX(c + 1) - kCrossingWidth;
        b.SetColor(palette::kLaneWhite);
        for (float lx = x0; lx + 3 < x1; lx += 6) Flat(b, lx, lx + 3, z - 0.07f, z + 0.07f, lift);
        b.SetColor(palette::kKerbWhite);
        for (float sz = z - hz + 0.5f; sz < z + hz - 0.4f; sz += 1.0f) {
          Flat(b, x + hx + 0.2f, x + hx + kCrossingWidth - 0.2f, sz, sz + 0.5f, lift);
          Flat(b, x1 + 0.2f, x1 + kCrossingWidth - 0.2f, sz, sz + 0.5f, lift);
        }
      }
    }
  // The asphalt goes last: under the paint and the squares' paving, laid first, its
  // pixels then fail the depth test instead of being shaded and painted over.
  b.SetColor(city_look::kStreetAsphalt);
  // 20 m squares: fog is worked out at corners, and smaller faces keep it true.
  for (float x = -160; x < 160; x += 20)
    for (float z = -360; z < 360; z += 20) Flat(b, x, x + 20, z, z + 20, 0);
  return b.Build();
}

MeshRef PavementMesh() {
  MeshBuilder b("city_pavements");
  // Kerb sides, a kerbstone rim and the slabs inside it, side by side: the strips cover
  // much of the view's lower half, and nothing is laid over anything else.
  const float h = kKerbHeight, rim = 0.25f;
  for (const Rect2& p : Pavements()) {
    b.SetColor(city_look::kKerbStone);
    FacePiece(b, {p.cx(), 0, p.z0}, {0, 0, -1}, -p.w() / 2, p.w() / 2, 0, h);
    FacePiece(b, {p.cx(), 0, p.z1}, {0, 0, 1}, -p.w() / 2, p.w() / 2, 0, h);
    FacePiece(b, {p.x0, 0, p.cz()}, {-1, 0, 0}, -p.d() / 2, p.d() / 2, 0, h);
    FacePiece(b, {p.x1, 0, p.cz()}, {1, 0, 0}, -p.d() / 2, p.d() / 2, 0, h);
    Flat(b, p.x0, p.x1, p.z0, p.z0 + rim, h);
    Flat(b, p.x0, p.x1, p.z1 - rim, p.z1, h);
    Flat(b, p.x0, p.x0 + rim, p.z0 + rim, p.z1 - rim, h);
    Flat(b, p.x1 - rim, p.x1, p.z0 + rim, p.z1 - rim, h);
    b.SetColor(city_look::kPavingSlab);
    Flat(b, p.x0 + rim, p.x1 - rim, p.z0 + rim, p.z1 - rim, h);
  }
  return b.Build();
}

struct PropMeshes {
  MeshRef lamp, bench, bin, cone;
};

PropMeshes MakeProps() {
  PropMeshes m;
  MeshBuilder lamp("lamp");
  lamp.SetColor(city_look::kLampPost);
  lamp.AddCylinder({0, 2.5f, 0}, 0.1f, 5.0f, 8);
  lamp.AddBox({0, 4.95f, 0.5f}, {0.12f, 0.1f, 1.1f});
  lamp.SetColor(palette::kHeadlight);
  lamp.AddBox({0, 4.85f, 1.0f}, {0.3f, 0.12f, 0.5f});
  m.lamp = lamp.Build();
  MeshBuilder bench("bench");
  bench.SetColor(palette::kWood);
  bench.AddBox({0, 0.45f, 0}, {0.45f, 0.08f, 1.6f});
  bench.AddBox({0.2f, 0.7f, 0}, {0.06f, 0.4f, 1.6f});
  bench.SetColor(city_look::kLampPost);
  for (float z : {-0.7f, 0.7f}) bench.AddBox({0, 0.2f, z}, {0.45f, 0.4f, 0.08f});
  m.bench = bench.Build();
  MeshBuilder bin("bin");
  bin.SetColor(city_look::kBinGreen);
  bin.AddCylinder({0, 0.45f, 0}, 0.25f, 0.9f, 10);
  m.bin = bin.Build();
  MeshBuilder cone("cone");
  cone.SetColor(palette::kCone);
  cone.AddCone({0, 0, 0}, 0.2f, 0.7f, 10);
  cone.SetColor(palette::kKerbWhite);
  cone.AddBox({0, 0.02f, 0}, {0.44f, 0.04f, 0.44f});
  m.cone = cone.Build();
  return m;
}

void DressSigns(World& w, Transform& root) {
  MeshBuilder post("sign_post");
  post.SetColor(city_look::kLampPost);
  post.AddBox({}, {0.3f, 5, 0.3f});
  MeshRef postMesh = post.Build();
  MeshBuilder board("sign_board");
  board.SetColor(palette::kCarOrange);
  board.AddBox({}, {2.4f, 1.2f, 0.12f});
  board.SetColor(palette::kCarBlack);
  board.AddBox({}, {2.0f, 0.3f, 0.16f});
  MeshRef boardMesh = board.Build();
  MeshBuilder star("pickup_star");
  star.SetColor(palette::kCarYellow);
  star.AddSphere({}, 0.6f, 0);
  star.SetColor(palette::kCarOrange);
  star.AddBox({}, {1.4f, 0.2f, 0.2f});
  MeshRef starMesh = star.Build();
  MeshBuilder arrow("zone_arrow");
  arrow.SetColor(palette::kNeon);
  arrow.AddExtrusion({{-0.25f, -0.6f}, {0.25f, -0.6f}, {0.25f, 0}, {0.6f, 0}, {0, 0.6f}, {-0.6f, 0}, {-0.25f, 0}},
                     -0.05f, 0.05f);
  MeshRef arrowMesh = arrow.Build();
  if (Transform* signs = root.Find("Signs"))
    for (size_t i = 0; i < signs->childCount(); ++i) {
      Object& o = signs->GetChild(i).object();
      if (o.name == "PickupStar") {
        Draw(w, o, starMesh, "Sign");
        continue;
      }
      Draw(w, o, postMesh, "Prop");
      if (Transform* b = o.transform().Find("SignBoard")) Draw(w, b->object(), boardMesh, "Sign");
    }
  if (Transform* zones = root.Find("Zones"))
    for (size_t i = 0; i < zones->childCount(); ++i)
      if (Transform* arrows = zones->GetChild(i).Find("Arrows"))
        for (size_t k = 0; k < arrows->childCount(); ++k)
          Draw(w, arrows->GetChild(k).object(), arrowMesh, "Sign", false);
}

}  // namespace

void DressCity(World& world, Object& root) {
  Transform& rt = root.transform();
  Object& sky = world.CreateObject("Sky", &root);
  city_look::Sky(sky.AddComponent<SceneLighting>());
  Object& sun = world.CreateObject("Sun", &root);
  sun.transform().localRotation = Quat::Euler(38, 60, 0);
  city_look::Sun(sun.AddComponent<Light>());
  for (const char* matte : {"Ground", "Pavement", "Building", "Prop"})
    world.assets().GetMaterial(matte)->SetFloat("_Glossiness", 0.12f);
  // The asphalt lies under the blocks too: drawn after them, it is not shaded where covered.
  world.assets().GetMaterial("Ground")->renderQueue = Material::kGeometryQueue + 50;

  if (Transform* g = rt.Find("Ground")) Draw(world, g->object(), GroundMesh(), "Ground", false);
  if (Transform* p = rt.Find("Pavements")) Draw(world, p->object(), PavementMesh(), "Pavement", false);
  if (Transform* b = rt.Find("Blocks")) DressBuildings(world, *b);
  if (Transform* props = rt.Find("Props")) {
    PropMeshes m = MakeProps();
    for (size_t i = 0; i < props->childCount(); ++i) {
      Object& o = props->GetChild(i).object();
      const MeshRef& mesh = o.name == "Lamp" ? m.lamp : o.name == "Bench" ? m.bench : o.name == "Bin" ? m.bin : m.cone;
      Draw(world, o, mesh, "Prop");
    }
  }
  DressSigns(world, rt);
}

}  // namespace tolvan
