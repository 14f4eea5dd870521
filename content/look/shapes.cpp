/*
 * Turns a few measurements into meshes for roads, tyres and rims. MakeRoad samples a curve and
 * hands it to AddRoad, which can also add to a mesh the caller is still building. MakeTyre leaves
 * its middle open at kRimFraction of the radius, and MakeRim passes an altered garage design to
 * MakeRimMesh.
 */
#include "content/look/shapes.h"

#include <algorithm>
#include <cmath>

#include "content/look/rim_look.h"

namespace tolvan {

void AddRoad(MeshBuilder& b, const std::vector<SplineSample>& curve, const RoadStyle& st) {
  if (curve.size() < 2) return;
  Color keep = b.color();
  float step = st.kerbLength > 0 ? st.kerbLength : 2.0f;
  if (st.lineWidth > 0) step = std::min({step, st.dashLength, st.gapLength});
  // Each quad has a single colour, so the step may not exceed the shortest block. The 0.25 floor
  // keeps a zero dash or gap from asking for a zero step.
  std::vector<SplineSample> c = ResampleSpline(curve, std::max(0.25f, step));
  b.SetColor(st.asphalt);
  b.AddRibbon(c, st.width, st.lift);
  // Kerbs and dashes are separate quads so each block keeps a crisp colour.
  auto strip = [&](float offset, float width, float lift, auto colorAt) {
    for (size_t i = 0; i + 1 < c.size(); ++i) {
      float mid = (c[i].distance + c[i + 1].distance) / 2;
      bool draw = true;
      // colorAt may clear draw to leave this stretch bare, so it has to run before the test below.
      b.SetColor(colorAt(mid, draw));
      if (!draw) continue;
      Vec3 r0 = RightOf(c[i].tangent), r1 = RightOf(c[i + 1].tangent);
      Vec3 up{0, lift, 0};
      Vec3 p = c[i].position + up + r0 * (offset - width / 2), q = c[i].position + up + r0 * (offset + width / 2);
      Vec3 d = c[i + 1].position + up + r1 * (offset - width / 2),
           e = c[i + 1].position + up + r1 * (offset + width / 2);
      b.AddQuad(p, d, e, q);
    }
  };
  if (st.kerbWidth > 0) {
    auto kerb = [&](float mid, bool&) {
      return (static_cast<long>(std::floor(mid / st.kerbLength)) % 2 == 0) ? st.kerbA : st.kerbB;
    };
    // By default 5 + 0.4 = 5.4, so a kerb spans 5.0 to 5.8 and starts right at the asphalt's edge.
    float off = st.width / 2 + st.kerbWidth / 2;
    strip(-off, st.kerbWidth, st.lift + 0.03f, kerb);
    strip(off, st.kerbWidth, st.lift + 0.03f, kerb);
  }
  if (st.lineWidth > 0) {
    float period = st.dashLength + st.gapLength;
    strip(0, st.lineWidth, st.lift + 0.015f, [&](float mid, bool& draw) {
      // With 3 m dashes and gaps, mid 7 leaves 1 and is painted, while mid 10 leaves 4 and is not.
      // A period of zero gives a solid line and skips the division.
      draw = period <= 0 || std::fmod(mid, period) < st.dashLength;
      return st.line;
    });
  }
  b.SetColor(keep);
}

MeshRef MakeTyre(float radius, float width, int segments) {
  MeshBuilder b("tyre");
  float w = width / 2, rim = radius * kRimFraction;
  b.SetColor(palette::kRubberSide);
  b.AddLathe({{rim, -w}, {radius * 0.9f, -w}, {radius * 0.97f, -w * 0.86f}}, segments, true);
  b.SetColor(palette::kTyre);
  b.AddLathe({{radius * 0.97f, -w * 0.86f}, {radius, -w * 0.6f}, {radius, w * 0.6f}, {radius * 0.97f, w * 0.86f}},
             segments, true);
  b.SetColor(palette::kRubberSide);
  b.AddLathe({{radius * 0.97f, w * 0.86f}, {radius * 0.9f, w}, {rim, w}}, segments, true);
  return b.Build();
}

MeshRef MakeRim(float radius, float width, int spokes, Color color, int segments) {
  // The garage's plain five-spoke rim with its count and colour changed.
  RimDesign d = RimDesigns().front();
  // d is a copy, so the shared garage list keeps its own values. MakeRimMesh raises a count below
  // 2 to 2.
  d.spokes = spokes;
  d.face = d.lipColor = color;
  return MakeRimMesh(d, radius, width, segments);
}

MeshRef MakeRoad(const std::vector<Vec3>& points, const RoadStyle& style, bool closed, int perSpan) {
  MeshBuilder b("road");
  AddRoad(b, SampleSpline(points, perSpan, closed), style);
  return b.Build();
}

}  // namespace tolvan
