// How the drift track looks: grass and sand, the road with kerbs, striped barriers,
// cones, crates, trees, sun and sky, and the dressing round the course: a grandstand by
// the start, tyre stacks and floodlights behind the bends, boards along the straights,
// flags at the line, rocks and scrub on the sand.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/look/shapes.h"
#include "content/maps/drift_track.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"

namespace tolvan {

namespace {
void Draw(World& w, Object& o, MeshRef mesh, const std::string& material, bool shadows = true) {
  auto& mr = o.AddComponent<MeshRenderer>(std::move(mesh), w.assets().GetMaterial(material));
  mr.castShadows = shadows;
}

// A fixed scatter, the same on every start: the track looks alike for every player.
struct Scatter {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float Between(float a, float b) { return a + (b - a) * Next(); }
};

// Distance on the ground from `p` to the course's centre line.
float ToCourse(const std::vector<CoursePoint>& course, Vec3 p) {
  float best = 1e9f;
  for (const CoursePoint& c : course) {
    float dx = c.position.x - p.x, dz = c.position.z - p.z;
    best = std::min(best, dx * dx + dz * dz);
  }
  return std::sqrt(best);
}

// The grandstand's middle: beyond the wall on the left of the start straight.
Vec3 GrandstandSpot(const std::vector<CoursePoint>& course) {
  const CoursePoint& st = course[10];
  return st.position + RightOf(st.tangent) * -(kDriftTrackRoadWidth * 0.5f + 16.0f);
}

// Pieces gathered by the 60 m square they stand in, one mesh a square: a few draw calls
// for them all, and the squares out of view are left out whole.
class Squares {
 public:
  explicit Squares(std::string name) : name_(std::move(name)) {}
  // The builder for a piece at `p`, its frame put there (turned by `yaw` degrees).
  MeshBuilder& At(Vec3 p, float yaw = 0) {
    std::pair<int, int> key{static_cast<int>(std::floor(p.x / kSize)), static_cast<int>(std::floor(p.z / kSize))};
    auto it = squares_.find(key);
    if (it == squares_.end()) it = squares_.emplace(key, MeshBuilder(name_)).first;
    it->second.SetFrame(p, Quat::AxisAngle({0, 1, 0}, yaw));
    return it->second;
  }
  void Draw(World& w, Object& parent, const std::string& material, bool shadows) {
    int i = 0;
    for (auto& [key, b] : squares_) {
      b.ResetFrame();
      tolvan::Draw(w, w.CreateObject(name_ + std::to_string(i++), &parent), b.Build(), material, shadows);
    }
  }

 private:
  static constexpr float kSize = 60;
  std::string name_;
  std::map<std::pair<int, int>, MeshBuilder> squares_;
};

void DressTrackSide(World& world, Object& root, const std::vector<CoursePoint>& course) {
  const float half = kDriftTrackRoadWidth * 0.5f;
  Object& side = world.CreateObject("TrackSide", &root);
  Squares props("TrackProps"), scrub("Scrub");

  // Tyre stacks behind the barriers on the outside of the bends, black and white in turn.
  MeshBuilder stack("tyre_stack");
  for (int k = 0; k < 3; ++k) {
    stack.SetColor(k % 2 ? palette::kKerbWhite : palette::kTyre);
    stack.AddCylinder({0, 0.17f + 0.34f * static_cast<float>(k), 0}, 0.42f, 0.32f, 7, Axis::Y, k == 2);
  }
  MeshRef tyres = stack.Build();
  // A floodlight: a mast, a cross bar and its lamps facing the course.
  MeshBuilder mast("floodlight");
  mast.SetColor(palette::kGunmetal);
  mast.AddCylinder({0, 5, 0}, 0.16f, 10, 6);
  mast.AddBox({0, 10, 0}, {2.4f, 0.2f, 0.2f});
  mast.SetColor(palette::kHeadlight);
  for (float x : {-0.8f, 0.0f, 0.8f}) mast.AddBox({x, 10.45f, 0.05f}, {0.6f, 0.6f, 0.12f});
  MeshRef flood = mast.Build();
  int bendRun = 0;
  for (size_t i = 0; i < course.size(); ++i) {
    const CoursePoint& p = course[i];
    if (p.curvature == 0) {
      bendRun = 0;
      continue;
    }
    float out = p.curvature > 0 ? -1.0f : 1.0f;
    Vec3 right = RightOf(p.tangent);
    float yaw = std::atan2(p.tangent.x, p.tangent.z) * kRad2Deg;
    if (bendRun % 4 == 1) {
      for (float along : {-0.9f, 0.9f}) {
        Vec3 at = p.position + right * (out * (half + 7.0f)) + p.tangent * along;
        props.At(at).Append(*tyres);
      }
    }
    if (bendRun % 14 == 7) {
      Vec3 at = p.position + right * (out * (half + 11.0f));
      // Faces the road: its lamps look back across the bend.
      props.At(at, yaw + (out < 0 ? 90.0f : -90.0f)).Append(*flood);
    }
    ++bendRun;
  }

  // Boards along the straights, on the side without a wall, in the sponsors' colours.
  const Color boards[] = {palette::kCarBlue, palette::kCarOrange, palette::kCarTeal, palette::kCarRed};
  int board = 0;
  for (size_t i = 0; i < course.size(); i += 6) {
    const CoursePoint& p = course[i];
    if (p.curvature != 0) continue;
    Vec3 at = p.position + RightOf(p.tangent) * (half + 6.0f);
    if (ToCourse(course, at) < half + 5.5f) continue;  // another part of the course runs by
    float yaw = std::atan2(p.tangent.x, p.tangent.z) * kRad2Deg;
    // Turned a little towards the cars coming, so a driver reads them.
    MeshBuilder& b = props.At(at, yaw - 30);
    b.SetColor(palette::kGunmetal);
    for (float z : {-1.6f, 1.6f}) b.AddBox({0, 0.6f, z}, {0.1f, 1.2f, 0.1f});
    b.SetColor(boards[board++ % 4]);
    b.AddBox({-0.08f, 1.3f, 0}, {0.08f, 1.0f, 3.8f});
    b.SetColor(palette::kKerbWhite);  // a stripe on the face towards the road
    b.AddQuad({-0.125f, 1.19f, -1.4f}, {-0.125f, 1.19f, 1.4f}, {-0.125f, 1.41f, 1.4f}, {-0.125f, 1.41f, -1.4f});
  }

  // Flags on poles either side of the line.
  const CoursePoint& line = course[0];
  Vec3 lr = RightOf(line.tangent);
  float lineYaw = std::atan2(line.tangent.x, line.tangent.z) * kRad2Deg;
  for (int k = 0; k < 6; ++k) {
    float off = (k % 2 ? 1.0f : -1.0f) * (half + 3.0f + static_cast<float>(k / 2) * 2.5f);
    MeshBuilder& b = props.At(line.position + lr * off, lineYaw);
    b.SetColor(palette::kKerbWhite);
    b.AddCylinder({0, 2.5f, 0}, 0.06f, 5, 5);
    b.SetColor(boards[k % 4]);
    b.AddBox({0, 4.4f, -0.6f}, {0.04f, 0.8f, 1.2f});
  }
  // The line itself: a chequered band across the road.
  MeshBuilder& chequer = props.At(line.position, lineYaw);
  const float cell = kDriftTrackRoadWidth / 14;
  for (int i = 0; i < 14; ++i)
    for (int row = 0; row < 2; ++row) {
      chequer.SetColor((i + row) % 2 ? palette::kCarBlack : palette::kKerbWhite);
      float x0 = -half + static_cast<float>(i) * cell, z0 = (static_cast<float>(row) - 1) * 0.5f, y = 0.05f;
      chequer.AddQuad({x0, y, z0}, {x0, y, z0 + 0.5f}, {x0 + cell, y, z0 + 0.5f}, {x0 + cell, y, z0});
    }

  // The grandstand faces the start straight from beyond its wall: stepped seats, a crowd
  // in every colour, a roof on posts.
  const CoursePoint& st = course[10];
  float stYaw = std::atan2(st.tangent.x, st.tangent.z) * kRad2Deg;
  MeshBuilder& stand = props.At(GrandstandSpot(course), stYaw);
  Scatter crowd{7};
  const Color shirts[] = {palette::kCarRed,    palette::kCarBlue,   palette::kCarYellow, palette::kCarWhite,
                          palette::kCarOrange, palette::kCarPurple, palette::kCarTeal,   palette::kLeafLight};
  for (int row = 0; row < 6; ++row) {
    float x = -static_cast<float>(row) * 1.1f, y = 0.5f + static_cast<float>(row) * 0.7f;
    stand.SetColor(palette::kConcrete);
    stand.AddBox({x, y * 0.5f, 0}, {1.1f, y, 30});
    for (int seat = 0; seat < 24; ++seat) {
      if (crowd.Next() < 0.3f) continue;  // empty seats
      stand.SetColor(shirts[static_cast<size_t>(crowd.Next() * 8) % 8]);
      // Seen only from the road: a face each, towards it.
      float z = -14.0f + static_cast<float>(seat) * 1.2f, px = x + 0.3f, y0 = y + 0.05f, y1 = y + 0.65f;
      stand.AddQuad({px, y0, z + 0.25f}, {px, y0, z - 0.25f}, {px, y1, z - 0.25f}, {px, y1, z + 0.25f});
    }
  }
  stand.SetColor(palette::kGunmetal);
  for (float z : {-14.5f, 0.0f, 14.5f}) stand.AddBox({-6.2f, 3.5f, z}, {0.25f, 7, 0.25f});
  stand.SetColor(palette::kKerbRed);
  stand.AddTaperedBox({-3.2f, 7.1f, 0}, {7.4f, 0.25f, 31}, {1, 1}, {0.4f, 0});
  props.Draw(world, side, "Prop", true);

  // Rocks and scrub on the open sand, away from every part of the course.
  Scatter sc{2024};
  for (int k = 0; k < 110; ++k) {
    Vec3 at{sc.Between(-220, 320), 0, sc.Between(-240, 300)};
    if (ToCourse(course, at) < half + 14.0f) continue;
    float size = sc.Between(0.5f, 1.6f), turn = sc.Between(0, 360);
    MeshBuilder& b = scrub.At(at, turn);
    b.SetFrame(at, Quat::AxisAngle({0, 1, 0}, turn), {size, size * sc.Between(0.5f, 0.9f), size});
    b.SetColor(k % 3 == 0 ? palette::kRock : k % 2 ? palette::kGrassDark : palette::kLeaf);
    b.AddSphere({0, 0.25f, 0}, 0.9f, 0);
  }
  scrub.Draw(world, side, "Foliage", false);
}

MeshRef Tree(float height) {
  MeshBuilder b("tree");
  b.SetColor(palette::kWood);
  b.AddCylinder({0, height * 0.2f, 0}, 0.25f, height * 0.4f, 6);
  b.SetColor(palette::kLeaf);
  b.AddCone({0, height * 0.3f, 0}, height * 0.3f, height * 0.5f, 7);
  b.SetColor(palette::kLeafLight);
  b.AddCone({0, height * 0.6f, 0}, height * 0.22f, height * 0.4f, 7);
  return b.Build();
}
}  // namespace

void DressDriftTrack(World& world, Object& root) {
  Transform& rt = root.transform();
  Object& sky = world.CreateObject("Sky", &root);
  sky.AddComponent<SceneLighting>();
  Object& sun = world.CreateObject("Sun", &root);
  sun.transform().localRotation = Quat::Euler(50, -30, 0);
  sun.AddComponent<Light>();
  // Sand, painted concrete, wood and leaves are matte; only the road keeps a sheen, the
  // sun's highlight without the mirrored sky, which cost 2 ms a frame on two threads.
  for (const char* matte : {"Ground", "Barrier", "Prop", "Foliage"})
    world.assets().GetMaterial(matte)->SetFloat("_Glossiness", 0.15f);
  world.assets().GetMaterial("Road")->SetFloat("_Glossiness", 0.25f);

  // The sand lies under the road and everything else: drawn after them, it is not
  // shaded where they cover it.
  world.assets().GetMaterial("Ground")->renderQueue = Material::kGeometryQueue + 50;
  if (Transform* g = rt.Find("Ground")) {
    MeshBuilder b("sand_tile");
    b.SetColor(palette::kSand);
    // In 25 m squares: fog is worked out at corners, and smaller faces keep it true.
    for (float x = -50; x < 50; x += 25)
      for (float z = -50; z < 50; z += 25)
        b.AddQuad({x, 0.5f, z}, {x, 0.5f, z + 25}, {x + 25, 0.5f, z + 25}, {x + 25, 0.5f, z});
    MeshRef tile = b.Build();
    for (size_t i = 0; i < g->childCount(); ++i) Draw(world, g->GetChild(i).object(), tile, "Ground", false);
  }
  if (Transform* road = rt.Find("Road")) {
    std::vector<Vec3> pts;
    for (const CoursePoint& p : DriftTrackCourse(4.0f)) pts.push_back(p.position);
    RoadStyle style;
    style.width = kDriftTrackRoadWidth;
    Draw(world, road->object(), MakeRoad(pts, style, true, 2), "Road", false);
  }
  if (Transform* barriers = rt.Find("Barriers")) {
    // Neighbouring sections overlap on bends; every other one is a little wider and
    // taller so no two faces lie in one plane (they would flicker as they fight).
    auto section = [](float grow) {
      MeshBuilder b("barrier");
      for (int k = 0; k < 2; ++k) {
        b.SetColor(k == 0 ? palette::kKerbRed : palette::kKerbWhite);
        b.AddBox({0, grow / 2, -1.1f + 2.2f * float(k)}, {0.6f + grow, 1.2f + grow, 2.2f});
      }
      return b.Build();
    };
    MeshRef even = section(0), odd = section(0.04f);
    for (size_t i = 0; i < barriers->childCount(); ++i)
      Draw(world, barriers->GetChild(i).object(), i % 2 ? odd : even, "Barrier");
  }
  if (Transform* props = rt.Find("Props")) {
    MeshBuilder cb("cone");
    cb.SetColor(palette::kCone);
    cb.AddCone({0, -0.35f, 0}, 0.2f, 0.7f, 10);
    cb.SetColor(palette::kKerbWhite);
    cb.AddBox({0, -0.33f, 0}, {0.44f, 0.04f, 0.44f});
    MeshRef cone = cb.Build();
    MeshBuilder xb("crate");
    xb.SetColor(palette::kWood);
    xb.AddBox({}, {1.2f, 1.0f, 1.2f});
    MeshRef crate = xb.Build();
    for (size_t i = 0; i < props->childCount(); ++i) {
      Object& o = props->GetChild(i).object();
      Draw(world, o, o.name.rfind("Cone", 0) == 0 ? cone : crate, "Prop");
    }
  }
  const std::vector<CoursePoint> course = DriftTrackCourse(4.0f);
  const Vec3 stand = GrandstandSpot(course);
  Object& trees = world.CreateObject("Trees", &root);
  MeshRef tree = Tree(7.0f);
  const Vec3 spots[] = {{-30, 0, 40}, {-28, 0, 95}, {60, 0, 100},  {70, 0, 60},  {35, 0, 20},  {150, 0, 120},
                        {210, 0, 80}, {215, 0, 0},  {160, 0, -70}, {80, 0, -70}, {20, 0, -60}, {95, 0, 200}};
  for (size_t i = 0; i < std::size(spots); ++i) {
    if (Distance(spots[i], Vec3{stand.x, 0, stand.z}) < 22) continue;  // the stand is there
    Object& t = world.CreateObject("Tree" + std::to_string(i), &trees);
    t.transform().localPosition = spots[i];
    t.transform().localRotation = Quat::AxisAngle({0, 1, 0}, float(i) * 47.0f);
    Draw(world, t, tree, "Foliage");
  }
  DressTrackSide(world, root, course);
}

}  // namespace tolvan
