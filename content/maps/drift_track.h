#pragma once
// The drift track: flat sand ground, a closed road course with corners of several radii
// (25 m to 60 m, right and left), barriers on the outside of the corners, cones and
// crates, a free-mode start marker "CarPos", ten spawn points "SpawnPoint0".."9"
// along the course, a lap line and a slow-motion zone (triggers), slow-motion
// viewpoints tagged "SlowMoCam", and the racing line "RacingLine" for autopilots.
#include <memory>
#include <vector>

#include "platform/runtime/math.h"
#include "platform/runtime/world.h"

namespace tolvan {

struct TriangleMesh;

struct CoursePoint {
  Vec3 position;
  Vec3 tangent;     // unit, direction of travel
  float curvature;  // 1/radius, positive for right-hand bends
};

// The course centre line, one point about every `spacing` metres, closed (the last
// point leads back to the first). The same on every call.
std::vector<CoursePoint> DriftTrackCourse(float spacing = 2.0f);
constexpr float kDriftTrackRoadWidth = 14.0f;

// The fast sweeper west of the loop (x from -227 to -33): a 130 m bend taken near full
// speed, then three 40 m hairpins; closed, anticlockwise, about 700 m a lap.
constexpr float kSweeperRadius = 130.0f;
std::vector<CoursePoint> SweeperCourse(float spacing = 2.0f);
// Its road, barriers and looks, under the map's root (the free ride can drive there too).
void BuildSweeper(World& world, Object& mapRoot);

// The road surface of a closed course as a static triangle strip, kerbs included.
std::shared_ptr<TriangleMesh> CourseRoadMesh(const std::vector<CoursePoint>& course, float halfWidth);

// A scene builder: fills `scene` (the scene being built, or the active one).
void BuildDriftTrack(World& world, Scene& scene);

// Visible meshes, lighting and materials of the map; the physics does not depend on them.
void DressDriftTrack(World& world, Object& mapRoot);

}  // namespace tolvan
