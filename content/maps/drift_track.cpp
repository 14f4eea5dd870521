#include "content/maps/drift_track.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/vehicle/autopilot.h"

namespace tolvan {

namespace {
constexpr float kGroundTile = 100.0f;  // ground comes in tiles: small boxes keep contacts precise

Quat Facing(Vec3 dir) { return Quat::AxisAngle({0, 1, 0}, std::atan2(dir.x, dir.z) * kRad2Deg); }
Vec3 RightOf(Vec3 t) { return {t.z, 0, -t.x}; }

Object& Place(World& w, Object* parent, const std::string& name, Vec3 pos, Quat rot = Quat::Identity()) {
  Object& o = w.CreateObject(name, parent);
  o.transform().localPosition = pos;
  o.transform().localRotation = rot;
  return o;
}

}  // namespace

std::shared_ptr<TriangleMesh> CourseRoadMesh(const std::vector<CoursePoint>& c, float halfWidth) {
  auto m = std::make_shared<TriangleMesh>();
  for (const CoursePoint& p : c) {
    Vec3 r = RightOf(p.tangent);
    m->vertices.push_back(p.position - r * halfWidth + Vec3{0, 0.02f, 0});
    m->vertices.push_back(p.position + r * halfWidth + Vec3{0, 0.02f, 0});
  }
  uint32_t n = static_cast<uint32_t>(c.size());
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t a = 2 * i, b = 2 * i + 1, c2 = 2 * ((i + 1) % n), d = 2 * ((i + 1) % n) + 1;
    m->indices.insert(m->indices.end(), {a, c2, b, b, c2, d});
  }
  return m;
}

void BuildDriftTrack(World& world, Scene& /*scene*/) {
  const std::vector<CoursePoint> course = DriftTrackCourse(2.0f);
  const size_t n = course.size();
  const float half = kDriftTrackRoadWidth * 0.5f;
  Object& root = Place(world, nullptr, "DriftTrack", {});

  // Ground: sand-coloured tiles under and around the course (named so hits on it are not crashes).
  Object& ground = Place(world, &root, "Ground", {});
  for (int ix = -2; ix <= 3; ++ix)
    for (int iz = -2; iz <= 3; ++iz) {
      Object& tile = Place(world, &ground, "Sand", {ix * kGroundTile, -0.5f, iz * kGroundTile - 20.0f});
      tile.AddComponent<BoxCollider>().size = {kGroundTile, 1.0f, kGroundTile};
    }

  Object& road = Place(world, &root, "Road", {});
  road.AddComponent<MeshCollider>().mesh = CourseRoadMesh(course, half + 0.8f);

  // Barriers: a wall along the outside of every bend, and along the outer side of the
  // long straights; 4 m sections, each a static box.
  Object& barriers = Place(world, &root, "Barriers", {});
  int count = 0;
  for (size_t i = 0; i < n; i += 2) {
    const CoursePoint& p = course[i];
    float side;
    if (p.curvature != 0)
      side = p.curvature > 0 ? -1.0f : 1.0f;  // outside of a right bend is the left
    else if (i < 55 || i > n - 60)
      side = -1.0f;  // the start straight and the one before it: a wall on the left
    else
      continue;
    Vec3 at = p.position + RightOf(p.tangent) * (side * (half + 5.0f)) + Vec3{0, 0.6f, 0};
    Object& b = Place(world, &barriers, "Barrier" + std::to_string(count++), at, Facing(p.tangent));
    b.AddComponent<BoxCollider>().size = {0.6f, 1.2f, 4.4f};
    b.tag = "Barrier";
  }

  // Props: cones along the start straight's right edge, crates stacked beside the hairpin.
  Object& props = Place(world, &root, "Props", {});
  for (int k = 0; k < 16; ++k) {
    const CoursePoint& p = course[size_t(4 + k * 3)];
    Vec3 at = p.position + RightOf(p.tangent) * (half + 1.5f) + Vec3{0, 0.36f, 0};
    Object& cone = Place(world, &props, "Cone" + std::to_string(k), at);
    auto& col = cone.AddComponent<BoxCollider>();
    col.size = {0.4f, 0.7f, 0.4f};
    auto& rb = cone.AddComponent<Rigidbody>();
    rb.mass = 4;
    rb.angularDrag = 0.5f;
  }
  for (int k = 0; k < 9; ++k) {
    Vec3 at{140.0f + float(k % 3) * 1.3f, 0.5f + float(k / 3) * 1.02f, 150.0f};
    Object& crate = Place(world, &props, "Crate" + std::to_string(k), at);
    crate.AddComponent<BoxCollider>().size = {1.2f, 1.0f, 1.2f};
    crate.AddComponent<Rigidbody>().mass = 25;
  }

  // Where cars start: the free-mode marker on the start straight and ten spawn points
  // spread along the course, each facing the direction of travel.
  const CoursePoint& start = course[6];
  Place(world, &root, "CarPos", start.position + Vec3{0, 0.3f, 0}, Facing(start.tangent));
  Object& spawns = Place(world, &root, "SpawnPoints", {});
  for (int k = 0; k < 10; ++k) {
    const CoursePoint& p = course[size_t(k) * n / 10 + 3];
    Place(world, &spawns, "SpawnPoint" + std::to_string(k), p.position + Vec3{0, 0.3f, 0}, Facing(p.tangent));
  }

  // Triggers: the lap line across the start, a slow-motion zone in the first bend.
  Object& lap = Place(world, &root, "LapLine", course[0].position + Vec3{0, 1.5f, 0}, Facing(course[0].tangent));
  auto& lapBox = lap.AddComponent<BoxCollider>();
  lapBox.size = {kDriftTrackRoadWidth + 2, 3, 1};
  lapBox.isTrigger = true;
  size_t bend = 0;
  while (bend < n && course[bend].curvature == 0) ++bend;
  const CoursePoint& zp = course[std::min(n - 1, bend + 12)];
  Object& zone = Place(world, &root, "SlowMoZone", zp.position + Vec3{0, 1.5f, 0}, Facing(zp.tangent));
  auto& zoneBox = zone.AddComponent<BoxCollider>();
  zoneBox.size = {kDriftTrackRoadWidth + 2, 3, 8};
  zoneBox.isTrigger = true;
  for (int k = 0; k < 3; ++k) {
    Vec3 off = RightOf(zp.tangent) * (k == 1 ? -18.0f : 18.0f) + zp.tangent * (k == 2 ? 20.0f : -12.0f);
    Vec3 eye = zp.position + off + Vec3{0, 4.0f + float(k), 0};
    Object& cam = Place(world, &root, "SlowMoCam" + std::to_string(k), eye, Facing(zp.position - eye));
    cam.tag = "SlowMoCam";
  }

  // The racing line: the course centre, a point every 4 m.
  auto& line = Place(world, &root, "RacingLine", {}).AddComponent<AutopilotPath>();
  for (size_t i = 0; i < n; i += 2) line.points.push_back(course[i].position);

  DressDriftTrack(world, root);
  BuildSweeper(world, root);
}

}  // namespace tolvan
