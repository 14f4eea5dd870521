#pragma once
// The game's ready-made parts for cars and maps, all facing +Z with +Y up.
#include <vector>

#include "content/look/palette.h"
#include "platform/geometry/mesh_builder.h"

namespace tolvan {

// How a road ribbon looks: asphalt with kerbs and a dashed centre line.
struct RoadStyle {
  float width = 10;         // asphalt, kerb to kerb
  float kerbWidth = 0.8f;   // each side; 0 for none
  float kerbLength = 2.0f;  // length of one red or white kerb block
  float lineWidth = 0.18f;  // dashed centre line; 0 for none
  float dashLength = 3.0f;
  float gapLength = 3.0f;
  float lift = 0.02f;  // height above the points, so the road sits over flat ground
  Color asphalt = palette::kAsphalt;
  Color kerbA = palette::kKerbRed;
  Color kerbB = palette::kKerbWhite;
  Color line = palette::kLaneWhite;
};

// A road along the curve: asphalt ribbon, alternating kerb blocks, dashed centre line.
void AddRoad(MeshBuilder& b, const std::vector<SplineSample>& curve, const RoadStyle& style);

// The tyre's inner radius as a fraction of its outer one: the rim to fit it.
inline constexpr float kRimFraction = 0.64f;
// A tyre of `radius` and `width` around the X axis, with rounded shoulders.
MeshRef MakeTyre(float radius, float width, int segments = 20);
// A plain rim of `radius` (a tyre's bead) with `spokes` spokes in one colour.
MeshRef MakeRim(float radius, float width, int spokes = 5, Color color = palette::kChrome, int segments = 20);
// A road mesh along a curve through `points`.
MeshRef MakeRoad(const std::vector<Vec3>& points, const RoadStyle& style, bool closed, int perSpan = 8);

}  // namespace tolvan
