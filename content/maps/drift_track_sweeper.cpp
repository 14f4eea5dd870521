// The fast sweeper beside the drift track's loop: its road, the barriers on the outside
// of its bends, and how they look. It shares the loop's ground and map edge.
#include <cmath>
#include <string>

#include "content/look/palette.h"
#include "content/look/shapes.h"
#include "content/maps/drift_track.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/physics/colliders.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"

namespace tolvan {

void BuildSweeper(World& world, Object& mapRoot) {
  const std::vector<CoursePoint> course = SweeperCourse(2.0f);
  const float half = kDriftTrackRoadWidth * 0.5f;
  Object& root = world.CreateObject("Sweeper", &mapRoot);

  Object& road = world.CreateObject("SweeperRoad", &root);
  road.AddComponent<MeshCollider>().mesh = CourseRoadMesh(course, half + 0.8f);
  std::vector<Vec3> pts;
  for (const CoursePoint& p : SweeperCourse(4.0f)) pts.push_back(p.position);
  RoadStyle style;
  style.width = kDriftTrackRoadWidth;
  road.AddComponent<MeshRenderer>(MakeRoad(pts, style, true, 2), world.assets().GetMaterial("Road")).castShadows =
      false;

  // A wall on the outside of every bend, 4 m sections, as on the loop.
  Object& barriers = world.CreateObject("SweeperBarriers", &root);
  MeshBuilder mb("sweeper_barrier");
  for (int k = 0; k < 2; ++k) {
    mb.SetColor(k == 0 ? palette::kKerbRed : palette::kKerbWhite);
    mb.AddBox({0, 0, -1.1f + 2.2f * float(k)}, {0.6f, 1.2f, 2.2f});
  }
  MeshRef section = mb.Build();
  int count = 0;
  for (size_t i = 0; i < course.size(); i += 2) {
    const CoursePoint& p = course[i];
    if (p.curvature == 0) continue;
    Vec3 right{p.tangent.z, 0, -p.tangent.x};
    float side = p.curvature > 0 ? -1.0f : 1.0f;
    Object& b = world.CreateObject("Barrier" + std::to_string(count++), &barriers);
    b.transform().localPosition = p.position + right * (side * (half + 5.0f)) + Vec3{0, 0.6f, 0};
    b.transform().localRotation = Quat::AxisAngle({0, 1, 0}, std::atan2(p.tangent.x, p.tangent.z) * kRad2Deg);
    b.AddComponent<BoxCollider>().size = {0.6f, 1.2f, 4.4f};
    b.tag = "Barrier";
    b.AddComponent<MeshRenderer>(section, world.assets().GetMaterial("Barrier"));
  }
}

}  // namespace tolvan
