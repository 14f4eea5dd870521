// How the drift track looks: grass and sand, the road with kerbs, striped barriers,
// cones, crates, a few trees, sun and sky.
#include <cmath>
#include <string>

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
  // Sand, painted concrete, wood and leaves are matte; only the road keeps a sheen.
  for (const char* matte : {"Ground", "Barrier", "Prop", "Foliage"})
    world.assets().GetMaterial(matte)->SetFloat("_Glossiness", 0.15f);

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
  Object& trees = world.CreateObject("Trees", &root);
  MeshRef tree = Tree(7.0f);
  const Vec3 spots[] = {{-30, 0, 40}, {-28, 0, 95}, {60, 0, 100},  {70, 0, 60},  {35, 0, 20},  {150, 0, 120},
                        {210, 0, 80}, {215, 0, 0},  {160, 0, -70}, {80, 0, -70}, {20, 0, -60}, {95, 0, 200}};
  for (size_t i = 0; i < std::size(spots); ++i) {
    Object& t = world.CreateObject("Tree" + std::to_string(i), &trees);
    t.transform().localPosition = spots[i];
    t.transform().localRotation = Quat::AxisAngle({0, 1, 0}, float(i) * 47.0f);
    Draw(world, t, tree, "Foliage");
  }
}

}  // namespace tolvan
