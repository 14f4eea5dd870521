#pragma once
// Building meshes in code, so content needs no art files. Faces are flat-shaded by
// default (a low-poly look) and carry a vertex colour; the material's main colour
// multiplies it, so paint applied to a shared material still tints a white body.
#include <string>
#include <vector>

#include "platform/runtime/mesh.h"

namespace tolvan {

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
// The same curve with samples about `step` apart along it.
std::vector<SplineSample> ResampleSpline(const std::vector<SplineSample>& curve, float step);
// The horizontal direction to the right of a tangent (+X for a curve running along +Z).
Vec3 RightOf(Vec3 tangent);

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
  // Rings of points skinned in order, ring i to ring i + 1, each ring closed on itself.
  // Seen from where the rings run to, a ring counter-clockwise gives outward faces; every
  // ring has the same number of points. The ends stay open (AddFan closes one).
  void AddLoft(const std::vector<std::vector<Vec3>>& rings);
  // A fan of triangles from `centre` over a convex ring, facing the side from which the
  // ring runs counter-clockwise.
  void AddFan(Vec3 centre, const std::vector<Vec3>& ring);
  // Averages the normals of faces from vertex `first` on that meet at a corner at less
  // than `creaseDegrees`: curved panels shade smoothly, folds stay crisp.
  void SmoothNormals(float creaseDegrees, uint32_t first = 0);
  // Merges corners that agree in place, normal and colour into one vertex, so smoothed
  // skins keep a vertex a point rather than one a face corner. Their uvs are dropped:
  // for untextured parts.
  void Weld();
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
  Color color_{1, 1, 1, 1};
  Vec3 offset_;
  Quat rotation_;
  Vec3 scale_ = Vec3::One();
  int slot_ = 0;
  uint32_t runStart_ = 0;
  bool slotsUsed_ = false;
  bool mirrored_ = false;
};

}  // namespace tolvan
