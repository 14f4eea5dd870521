#include "content/maps/city.h"

#include <cmath>
#include <string>

#include "content/maps/city_layout.h"
#include "content/maps/city_traffic.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/vehicle/autopilot.h"
#include "session/active_deactive.h"
#include "session/rotate.h"
#include "session/rotator.h"
#include "traffic/detector.h"

namespace tolvan {

using namespace city;

namespace {

constexpr float kGroundTile = 80.0f;
constexpr int kPedGroups = 3;
constexpr int kSpotsPerGroup = 12;
constexpr float kStretch = 200.0f;  // boulevard length each pedestrian group and zone covers

Object& Place(World& w, Object* parent, const std::string& name, Vec3 pos, float yaw = 0) {
  Object& o = w.CreateObject(name, parent);
  o.transform().localPosition = pos;
  o.transform().localRotation = Quat::AxisAngle({0, 1, 0}, yaw);
  return o;
}

Object& StaticBox(World& w, Object& parent, const std::string& name, Vec3 center, Vec3 size) {
  Object& o = Place(w, &parent, name, center);
  o.AddComponent<BoxCollider>().size = size;
  return o;
}

Object& Trigger(World& w, Object& parent, const std::string& name, Vec3 center, Vec3 size) {
  Object& o = StaticBox(w, parent, name, center, size);
  o.GetComponent<BoxCollider>()->isTrigger = true;
  return o;
}

// A light prop standing on the surface, origin at its foot: a car knocks it flying.
Object& Prop(World& w, Object& parent, const std::string& name, float x, float z, Vec3 size, float mass,
             float yaw = 0) {
  Object& o = Place(w, &parent, name, {x, SurfaceHeight(x, z), z}, yaw);
  auto& box = o.AddComponent<BoxCollider>();
  box.size = size;
  box.center = {0, size.y * 0.5f, 0};
  auto& rb = o.AddComponent<Rigidbody>();
  rb.mass = mass;
  rb.angularDrag = 0.4f;
  return o;
}

// A repeatable number in [0, 1) for a building's height and colour.
float Hash(int a, int b) {
  uint32_t h = uint32_t(a) * 73856093u ^ uint32_t(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return float(h % 1000u) / 1000.0f;
}

bool NearCrossStreet(float z, float margin) {
  for (float zc : kStreetZ)
    if (std::fabs(z - zc) < kStreetHalf + margin) return true;
  return false;
}

void BuildGround(World& w, Object& root) {
  Object& ground = Place(w, &root, "Ground", {});
  for (float x = -160; x < 160; x += kGroundTile)
    for (float z = -360; z < 360; z += kGroundTile)
      StaticBox(w, ground, "Asphalt", {x + kGroundTile / 2, -0.5f, z + kGroundTile / 2}, {kGroundTile, 1, kGroundTile});
  Object& pavements = Place(w, &root, "Pavements", {});
  for (const Rect2& p : Pavements())
    StaticBox(w, pavements, "Pavement", {p.cx(), kKerbHeight / 2, p.cz()}, {p.w(), kKerbHeight, p.d()});
}

// Each built block is one chunk: its buildings fill the lot inside the pavement in a 3 × 3 grid.
void BuildBlocks(World& w, Object& root) {
  Object& blocks = Place(w, &root, "Blocks", {});
  for (const Block& b : Blocks()) {
    Object& chunk = Place(w, &blocks, "Block" + std::to_string(b.column) + std::to_string(b.row), {});
    if (b.square) {
      chunk.name = "Square" + std::to_string(b.column) + std::to_string(b.row);
      continue;
    }
    const float p = kPavementWidth;
    const Rect2 lot{b.area.x0 + p, b.area.x1 - p, b.area.z0 + p, b.area.z1 - p};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float w0 = lot.x0 + lot.w() * float(i) / 3, w1 = lot.x0 + lot.w() * float(i + 1) / 3;
        float d0 = lot.z0 + lot.d() * float(j) / 3, d1 = lot.z0 + lot.d() * float(j + 1) / 3;
        float h = 9.0f + 30.0f * Hash(b.column * 10 + i, b.row * 10 + j);
        StaticBox(w, chunk, "Building", {(w0 + w1) / 2, h / 2, (d0 + d1) / 2}, {w1 - w0, h, d1 - d0});
      }
  }
  // The edge: a closed ring of buildings behind the outer pavement.
  Object& edge = Place(w, &blocks, "EdgeBuildings", {});
  const Rect2 k = OuterKerb();
  const float in = kPavementWidth, depth = kEdgeDepth;
  const float x0 = k.x0 - in - depth, x1 = k.x1 + in + depth, z0 = k.z0 - in - depth, z1 = k.z1 + in + depth;
  int n = 0;
  auto row = [&](float a0, float a1, int parts, bool alongZ, float across) {
    for (int i = 0; i < parts; ++i) {
      float s0 = a0 + (a1 - a0) * float(i) / float(parts), s1 = a0 + (a1 - a0) * float(i + 1) / float(parts);
      float h = 10.0f + 22.0f * Hash(n++, 77);
      Vec3 c = alongZ ? Vec3{across, h / 2, (s0 + s1) / 2} : Vec3{(s0 + s1) / 2, h / 2, across};
      Vec3 size = alongZ ? Vec3{depth, h, s1 - s0} : Vec3{s1 - s0, h, depth};
      StaticBox(w, edge, "Building", c, size);
    }
  };
  row(z0, z1, 16, true, x0 + depth / 2);
  row(z0, z1, 16, true, x1 - depth / 2);
  row(x0 + depth, x1 - depth, 6, false, z0 + depth / 2);
  row(x0 + depth, x1 - depth, 6, false, z1 - depth / 2);
}

// Lamps and benches with bins along the boulevard's pavements; a cone slalom in each square.
void BuildFurniture(World& w, Object& root) {
  Object& props = Place(w, &root, "Props", {});
  const float kerb = kBoulevardHalf;
  for (float side : {-1.0f, 1.0f}) {
    for (float z = -285; z <= 285; z += 30) {
      if (NearCrossStreet(z, 3)) continue;
      Prop(w, props, "Lamp", side * (kerb + 0.6f), z, {0.25f, 5.0f, 0.25f}, 40);
    }
    for (float z = -250; z <= 250; z += 100) {
      const float x = side * (kerb + kPavementWidth - 0.6f);
      Prop(w, props, "Bench", x, z, {0.5f, 0.8f, 1.6f}, 30);
      Prop(w, props, "Bin", x, z + 2.0f, {0.5f, 0.9f, 0.5f}, 10);
      Prop(w, props, "Bin", x, z - 22.0f, {0.5f, 0.9f, 0.5f}, 10);
    }
  }
  for (const Block& b : Blocks()) {
    if (!b.square) continue;
    for (int i = 0; i < 12; ++i)
      Prop(w, props, "Cone", b.area.cx() - 27.5f + 5.0f * float(i), b.area.cz() + (i % 2 ? 4.0f : -4.0f),
           {0.4f, 0.7f, 0.4f}, 4);
  }
}

Rect2 SquareArea(int column) {
  for (const Block& b : Blocks())
    if (b.square && b.column == column) return b.area;
  return {};
}

// The slow-motion zone and its viewpoints in the east square; a spinning sign in each
// square and a spinning star over the west one.
void BuildSquareFeatures(World& w, Object& root) {
  const Rect2 east = SquareArea(1), west = SquareArea(0);
  Trigger(w, root, "SlowMoZone", {east.cx(), 1.5f, east.cz()}, {36, 3, 36});
  const Vec3 eye[] = {{east.x1 - 4, 6, east.z1 - 4}, {east.x0 + 10, 5, east.z0 + 4}, {east.x1 - 4, 7, east.z0 + 6}};
  for (int k = 0; k < 3; ++k) {
    Vec3 to = Vec3{east.cx(), 0, east.cz()} - eye[k];
    Object& cam = Place(w, &root, "SlowMoCam" + std::to_string(k), eye[k], std::atan2(to.x, to.z) * kRad2Deg);
    cam.tag = "SlowMoCam";
  }
  Object& signs = Place(w, &root, "Signs", {});
  for (const Rect2* sq : {&east, &west}) {
    Object& post = StaticBox(w, signs, "SignPost", {sq->x1 - 5, 2.5f, sq->z1 - 5}, {0.3f, 5, 0.3f});
    Object& board = Place(w, &post, "SignBoard", {0, 3.2f, 0});
    board.AddComponent<Rotate>();
  }
  Object& star = Place(w, &signs, "PickupStar", {west.cx(), 3.0f, west.cz()});
  auto& r = star.AddComponent<Rotator>();
  r.curve.keys = {{0, 1, 0, 0}};
  r.speed = 2;
}

// Pedestrian spots on the boulevard's pavements (or a square's edge), one group a stretch.
std::vector<Object*> BuildPedestrianSpots(World& w, Object& root) {
  Object& peds = Place(w, &root, "Pedestrians", {});
  std::vector<Object*> groups;
  for (int g = 0; g < kPedGroups; ++g) {
    Object& group = Place(w, &peds, "PedsHolder" + std::to_string(g), {});
    group.tag = "PedsHolder";
    const float z0 = kStreetZ.front() + kStretch * float(g);
    for (int i = 0; i < kSpotsPerGroup; ++i) {
      const float side = i % 2 ? 1.0f : -1.0f;
      const float x = side * (kBoulevardHalf + kPavementWidth * 0.5f);
      float z = z0 + 12.0f + 15.5f * float(i);
      if (NearCrossStreet(z, 1)) z += 12.0f;
      Place(w, &group, "PedSpot", {x, SurfaceHeight(x, z), z}, side > 0 ? -90.0f : 90.0f);
    }
    group.SetActive(g == 0);  // the player starts in the first stretch
    groups.push_back(&group);
  }
  return groups;
}

// Zones across the boulevard, one a stretch: far traffic comes to their spawn points and
// the stretch's pedestrians come out. Each has two arrows blinking over the road.
void BuildZones(World& w, Object& root, const std::vector<Object*>& groups) {
  Object& zones = Place(w, &root, "Zones", {});
  const float lane = LaneOffsets(false).back();
  for (int g = 0; g < kPedGroups; ++g) {
    // Just short of the stretch's first inner cross street, northbound.
    const float street = kStreetZ[size_t(1 + 2 * g)];
    const float z = street - 10.0f;
    Object& zone = Trigger(w, zones, "Zone" + std::to_string(g), {0, 1.5f, z}, {2 * kBoulevardHalf, 3, 4});
    auto& d = zone.AddComponent<Detector>();
    d.seed = uint64_t(31 + g);
    d.CurrentPedsHolder = *groups[size_t(g)];
    // Far traffic comes back on that cross street, in the lanes running towards the
    // boulevard, hidden behind the corner buildings: so far to the side of the chase view
    // (over 70° off its axis, wider than any screen or nitro's field of view) that it is
    // never seen appearing, then it drives out onto the boulevard just ahead.
    int n = 0;
    for (float out : {60.0f, 75.0f, 90.0f})
      for (float side : {1.0f, -1.0f}) {
        // East of the boulevard the lane towards it runs west on the street's north half.
        Object& p = Place(w, &zones, "ZoneSpawn" + std::to_string(g) + "_" + std::to_string(n++),
                          {side * out, 0.05f, street + side * lane}, side > 0 ? -90.0f : 90.0f);
        d.Spawners.emplace_back(&p);
      }
    Object& arrows = Place(w, &zone, "Arrows", {0, 4.0f, 0});
    auto& blink = arrows.AddComponent<ACTIVEDEACTIVE>();
    blink.indicator1 = Place(w, &arrows, "ArrowNorth", {3.5f, 0, 0});
    blink.indicator2 = Place(w, &arrows, "ArrowSouth", {-3.5f, 0, 0}, 180);
  }
}

}  // namespace

void BuildCity(World& world, Scene& /*scene*/) {
  Object& root = Place(world, nullptr, "City", {});
  BuildGround(world, root);
  BuildBlocks(world, root);
  BuildFurniture(world, root);
  BuildSquareFeatures(world, root);
  BuildZones(world, root, BuildPedestrianSpots(world, root));

  // Start northbound in the boulevard's outer lane near the south end.
  Place(world, &root, "CarPos", {LaneOffsets(true).back(), 0.3f, kStreetZ.front() + 30.0f});
  auto& line = Place(world, &root, "RacingLine", {}).AddComponent<AutopilotPath>();
  line.points = CityCruiseLoop();
  // Where the free ride's traffic system goes; the level manager switches it on.
  Place(world, &root, "TrafficSystem", {}).SetActive(false);
  BuildCityTraffic(world, root);

  DressCity(world, root);
}

}  // namespace tolvan
