#pragma once
// Building meshes in code, so content needs no art files. Faces are flat-shaded by
// default (the game's low-poly look) and carry a vertex colour from the palette below;
// the material's main colour multiplies it, so paint applied to a shared material
// still tints a white-coloured car body.
#include <string>
#include <vector>

#include "platform/runtime/mesh.h"

namespace tolvan {

// The game's colours. Vertex colours come from here so scenes share one look.
namespace palette {
inline constexpr Color kAsphalt{0.20f, 0.21f, 0.24f, 1};
inline constexpr Color kAsphaltLight{0.30f, 0.31f, 0.34f, 1};
inline constexpr Color kLaneWhite{0.93f, 0.93f, 0.90f, 1};
inline constexpr Color kLaneYellow{0.98f, 0.78f, 0.20f, 1};
inline constexpr Color kKerbRed{0.85f, 0.18f, 0.16f, 1};
inline constexpr Color kKerbWhite{0.95f, 0.95f, 0.95f, 1};
inline constexpr Color kGrass{0.42f, 0.66f, 0.30f, 1};
inline constexpr Color kGrassDark{0.30f, 0.52f, 0.25f, 1};
inline constexpr Color kSand{0.89f, 0.78f, 0.56f, 1};
inline constexpr Color kConcrete{0.72f, 0.71f, 0.68f, 1};
inline constexpr Color kWall{0.86f, 0.83f, 0.76f, 1};
inline constexpr Color kRoof{0.62f, 0.30f, 0.24f, 1};
inline constexpr Color kWood{0.55f, 0.38f, 0.22f, 1};
inline constexpr Color kLeaf{0.25f, 0.55f, 0.28f, 1};
inline constexpr Color kLeafLight{0.46f, 0.72f, 0.33f, 1};
inline constexpr Color kRock{0.52f, 0.50f, 0.48f, 1};
inline constexpr Color kWater{0.22f, 0.52f, 0.74f, 1};
inline constexpr Color kSkyTop{0.24f, 0.49f, 0.86f, 1};
inline constexpr Color kSkyHorizon{0.75f, 0.86f, 0.95f, 1};
inline constexpr Color kTyre{0.09f, 0.09f, 0.10f, 1};
inline constexpr Color kRubberSide{0.16f, 0.16f, 0.17f, 1};
inline constexpr Color kChrome{0.80f, 0.82f, 0.86f, 1};
inline constexpr Color kGunmetal{0.30f, 0.32f, 0.36f, 1};
inline constexpr Color kGlass{0.12f, 0.18f, 0.24f, 1};
inline constexpr Color kHeadlight{1.00f, 0.96f, 0.82f, 1};
inline constexpr Color kTailLight{0.90f, 0.08f, 0.08f, 1};
inline constexpr Color kCarRed{0.86f, 0.14f, 0.14f, 1};
inline constexpr Color kCarBlue{0.14f, 0.36f, 0.86f, 1};
inline constexpr Color kCarYellow{0.98f, 0.76f, 0.10f, 1};
inline constexpr Color kCarOrange{0.98f, 0.46f, 0.10f, 1};
inline constexpr Color kCarTeal{0.08f, 0.66f, 0.64f, 1};
inline constexpr Color kCarPurple{0.50f, 0.24f, 0.74f, 1};
inline constexpr Color kCarBlack{0.10f, 0.10f, 0.12f, 1};
inline constexpr Color kCarWhite{0.94f, 0.94f, 0.94f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kCone{0.98f, 0.42f, 0.08f, 1};
inline constexpr Color kNeon{0.20f, 0.95f, 0.85f, 1};
}  // namespace palette

enum class Axis { X, Y, Z };

// A point on a sampled spline: where it is, which way it runs, how far along.
struct SplineSample {
  Vec3 position;
  Vec3 tangent;    // unit length
  float distance;  // along the curve from the first sample
};

// Samples a Catmull-Rom curve through `points`, `perSpan` samples per span. A closed
// curve joins the last point back to the first (and repeats the first sample at the end).
std::vector<SplineSample> SampleSpline(const std::vector<Vec3>& points, int perSpan, bool closed);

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

class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name = "mesh") : name_(std::move(name)) {}

  // Everything added after this is placed in this frame (offset, rotation, scale). A
  // mirroring scale (an odd number of negative axes) keeps faces facing outward.
  void SetFrame(Vec3 offset, Quat rotation = Quat::Identity(), Vec3 scale = Vec3::One());
  void ResetFrame() { SetFrame({}); }
  void SetColor(Color c) { color_ = c; }
  Color color() const { return color_; }
  // Starts a run of faces drawn with another material slot of the MeshRenderer.
  void SetMaterialSlot(int slot);

  // Single faces, counter-clockwise seen from the side they face.
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
  // Vertices with given normals (for smooth surfaces); returns the first index.
  uint32_t AddVertex(Vec3 p, Vec3 n, Vec2 uv = {});
  void AddIndices(uint32_t a, uint32_t b, uint32_t c);

  void AddBox(Vec3 center, Vec3 size);
  // A box whose top face is `topScale` (x, z) of the bottom: cabins, ramps, roofs.
  void AddTaperedBox(Vec3 center, Vec3 size, Vec2 topScale, Vec2 topShift = {});
  // Along `axis`, centred on `center`; `segments` at least 3.
  void AddCylinder(Vec3 center, float radius, float length, int segments, Axis axis = Axis::Y, bool caps = true);
  void AddCone(Vec3 base, float radius, float height, int segments);
  // A low-poly ball: `detail` 0 is an octahedron, each step splits every face in four.
  void AddSphere(Vec3 center, float radius, int detail = 1);
  // A simple polygon `outline` in the local XY plane (counter-clockwise), extruded along Z
  // from z0 to z1 and capped at both ends. Car bodies are side profiles extruded across.
  void AddExtrusion(const std::vector<Vec2>& outline, float z0, float z1);
  // A profile of points (radius, x) revolved about the local X axis in `segments` steps:
  // tyres and rims. `smooth` shares normals around the axle for a rounder look.
  void AddLathe(const std::vector<Vec2>& profile, int segments, bool smooth = false);
  // A flat strip of `width` following the curve, with uv u across (0..1) and v the distance.
  void AddRibbon(const std::vector<SplineSample>& curve, float width, float lift = 0, float offset = 0);
  // A road along the curve: asphalt ribbon, alternating kerb blocks, dashed centre line.
  void AddRoad(const std::vector<SplineSample>& curve, const RoadStyle& style);
  // Appends another mesh (in the current frame), keeping its colours.
  void Append(const Mesh& m);

  size_t vertexCount() const { return mesh_.positions.size(); }
  // The finished mesh, with bounds; the builder is empty afterwards.
  MeshRef Build();

 private:
  Vec3 P(Vec3 local) const;
  Vec3 N(Vec3 local) const;
  void CloseRun();

  std::string name_;
  Mesh mesh_;
  Color color_ = palette::kWhite;
  Vec3 offset_;
  Quat rotation_;
  Vec3 scale_ = Vec3::One();
  int slot_ = 0;
  uint32_t runStart_ = 0;
  bool slotsUsed_ = false;
  bool mirrored_ = false;
};

// Ready-made parts for cars and maps, all facing +Z with +Y up.

// The tyre's inner radius as a fraction of its outer one: the rim to fit it.
inline constexpr float kRimFraction = 0.64f;
// A tyre of `radius` and `width` around the X axis, with rounded shoulders.
MeshRef MakeTyre(float radius, float width, int segments = 20);
// A rim fitting inside a tyre of `radius`: a lathed dish with `spokes` spokes.
MeshRef MakeRim(float radius, float width, int spokes = 5, Color color = palette::kChrome, int segments = 20);
// A road mesh along a curve through `points`.
MeshRef MakeRoad(const std::vector<Vec3>& points, const RoadStyle& style, bool closed, int perSpan = 8);

}  // namespace tolvan
