/*
 * Builds triangle meshes out of simple shapes, and samples the curves that ribbons follow. The Add
 * methods work out corners in local space; P and N place them through the frame from SetFrame, and
 * the results go into mesh_, whose position, normal, colour and uv arrays grow in step so that one
 * index serves all four. Frame, colour and material slot act on what is added after they are set.
 * SmoothNormals and Weld rework what is already there, best in that order, and Build hands the
 * mesh over and starts an empty one.
 */
#include "platform/geometry/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace tolvan {

namespace {

Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Maps a point built around the Y axis onto the wanted axis.
Vec3 AlongAxis(Vec3 v, Axis axis) {
  // Both turns are pure rotations, so triangle winding survives them. Y goes to +X for Axis::X and
  // to -Z for Axis::Z.
  switch (axis) {
    case Axis::X:
      return {v.y, -v.x, v.z};
    case Axis::Z:
      return {v.x, v.z, -v.y};
    case Axis::Y:
      break;
  }
  return v;
}

// Twice the signed area of the triangle, positive when c lies left of the line from a to b: (0,0),
// (1,0), (0,1) gives 1.
float Cross2(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Needs a counter-clockwise triangle. A point on an edge counts as inside, so Triangulate will not
// clip an ear that another corner touches.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise polygon; index triples into `poly`.
std::vector<int> Triangulate(const std::vector<Vec2>& poly) {
  std::vector<int> out, idx(poly.size());
  for (size_t i = 0; i < poly.size(); ++i) idx[i] = static_cast<int>(i);
  size_t guard = 0;
  // Each pass cuts off one corner, so n corners take n - 3 passes and give n - 2 triangles; the
  // guard is a ceiling well above that.
  while (idx.size() > 3 && guard++ < poly.size() * poly.size()) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
      if (Cross2(poly[a], poly[b], poly[c]) <= 1e-9f) continue;  // reflex or flat corner
      bool ear = true;
      for (int k : idx) {
        if (k == a || k == b || k == c) continue;
        if (InTriangle(poly[k], poly[a], poly[b], poly[c])) {
          ear = false;
          break;
        }
      }
      if (!ear) continue;
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: give up on the rest rather than loop
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

}  // namespace

// Linear resampling at a fixed step, so kerb blocks and dashes get even lengths.
std::vector<SplineSample> ResampleSpline(const std::vector<SplineSample>& c, float step) {
  // Interpolation needs two samples, and the loop needs a positive step to reach the end;
  // otherwise the curve comes back as it was.
  if (c.size() < 2 || step <= 0) return c;
  std::vector<SplineSample> out;
  float total = c.back().distance;
  // Only moves forward, since d only grows, so distances must not fall along the curve. The loop
  // stops it at the last but one sample, so c[seg + 1] exists.
  size_t seg = 0;
  for (float d = 0;; d += step) {
    // The last sample lands on the end itself, so the final piece may be short: length 10 at step
    // 3 gives 0, 3, 6, 9, 10.
    if (d > total) d = total;
    while (seg + 2 < c.size() && c[seg + 1].distance < d) ++seg;
    const SplineSample& a = c[seg];
    const SplineSample& b = c[seg + 1];
    float span = b.distance - a.distance;
    float t = span > 1e-6f ? std::clamp((d - a.distance) / span, 0.0f, 1.0f) : 0.0f;
    out.push_back({Lerp(a.position, b.position, t), Lerp(a.tangent, b.tangent, t).Normalized(), d});
    if (d >= total) break;
  }
  return out;
}

Vec3 RightOf(Vec3 tangent) {
  Vec3 r = Cross(Vec3::Up(), tangent).Normalized();
  // A vertical tangent is parallel to up and the cross product vanishes, so a fixed direction
  // stands in.
  return r.SqrLength() > 0 ? r : Vec3::Right();
}

// Uniform Catmull-Rom: each span runs from p1 at t = 0 to p2 at t = 1, with p0 and p3 shaping the
// bend. With two or more points, an open curve gives (n - 1) * perSpan + 1 samples, so 4 points at
// 8 per span give 25. A closed one gives n * perSpan + 1, its last sample lying back on the first
// point.
std::vector<SplineSample> SampleSpline(const std::vector<Vec3>& pts, int perSpan, bool closed) {
  std::vector<SplineSample> out;
  size_t n = pts.size();
  if (n == 0) return out;
  if (n == 1) return {{pts[0], Vec3::Forward(), 0}};
  perSpan = std::max(1, perSpan);
  auto at = [&](long i) -> Vec3 {
    long m = static_cast<long>(n);
    // In C++ the remainder keeps the sign, so -1 has to be lifted by m before it can index.
    if (closed) return pts[static_cast<size_t>(((i % m) + m) % m)];
    return pts[static_cast<size_t>(std::clamp(i, 0L, m - 1))];
  };
  long spans = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
  for (long s = 0; s < spans; ++s) {
    Vec3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
    int steps = (s == spans - 1) ? perSpan + 1 : perSpan;  // the last span also lays its end point
    for (int k = 0; k < steps; ++k) {
      float t = static_cast<float>(k) / static_cast<float>(perSpan);
      float t2 = t * t, t3 = t2 * t;
      Vec3 pos =
          (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
      Vec3 d = ((p2 - p0) + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * (2 * t) + (p1 * 3 - p0 - p2 * 3 + p3) * (3 * t2)) * 0.5f;
      Vec3 tan = d.Normalized();
      if (tan.SqrLength() == 0) tan = (p2 - p1).Normalized();
      // Distance adds up straight chords between samples, so on a bend it runs a little short of
      // the true curve.
      float dist = out.empty() ? 0 : out.back().distance + Distance(out.back().position, pos);
      out.push_back({pos, tan, dist});
    }
  }
  return out;
}

void MeshBuilder::SetFrame(Vec3 offset, Quat rotation, Vec3 scale) {
  offset_ = offset;
  rotation_ = rotation.Normalized();
  scale_ = scale;
  // An odd number of negative scales mirrors: (-1, 1, 1) does, while (-1, -1, 1) is just a half
  // turn. AddIndices, AddTriangle and AddQuad read this to keep faces the right way out.
  mirrored_ = scale.x * scale.y * scale.z < 0;
}

// Scale comes first, then rotation, then offset, so the scale acts along the shape's own axes.
Vec3 MeshBuilder::P(Vec3 local) const { return offset_ + rotation_.Rotate(Mul(local, scale_)); }

// An axis scaled to zero contributes nothing, which avoids dividing by zero. A negative scale
// flips its component too, so these normals need no extra sign in a mirrored frame.
Vec3 MeshBuilder::N(Vec3 local) const {
  // Normals take the inverse scale, so squashed shapes still light correctly.
  Vec3 s{scale_.x != 0 ? 1 / scale_.x : 0, scale_.y != 0 ? 1 / scale_.y : 0, scale_.z != 0 ? 1 / scale_.z : 0};
  return rotation_.Rotate(Mul(local, s)).Normalized();
}

// Records the indices added since runStart_ as one submesh of the current slot. An empty run adds
// nothing, so changing slots twice in a row leaves no empty submesh.
void MeshBuilder::CloseRun() {
  auto end = static_cast<uint32_t>(mesh_.indices.size());
  if (end > runStart_) mesh_.submeshes.push_back({runStart_, end - runStart_, slot_});
  runStart_ = end;
}

void MeshBuilder::SetMaterialSlot(int slot) {
  // Set even when the slot stays the same, so Build still writes a submesh for a mesh that only
  // asks for the slot it already has.
  slotsUsed_ = true;
  if (slot == slot_) return;
  // Must come before slot_ changes, because the open run belongs to the old slot.
  CloseRun();
  slot_ = slot;
}

uint32_t MeshBuilder::AddVertex(Vec3 p, Vec3 n, Vec2 uv) {
  auto i = static_cast<uint32_t>(mesh_.positions.size());
  mesh_.positions.push_back(P(p));
  mesh_.normals.push_back(N(n));
  mesh_.colors.push_back(color_);
  mesh_.uvs.push_back(uv);
  return i;
}

void MeshBuilder::AddIndices(uint32_t a, uint32_t b, uint32_t c) {
  // A mirrored frame turns the winding inside out; swapping two corners turns it back.
  if (mirrored_) std::swap(b, c);
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
  // Flat face: the normal comes from the placed corners so any frame keeps it right.
  Vec3 pa = P(a), pb = P(b), pc = P(c);
  Vec3 n = Cross(pb - pa, pc - pa).Normalized();
  // Mirroring reverses the turn of the placed corners, so their cross product points the wrong
  // way.
  if (mirrored_) n = -n;
  auto i = static_cast<uint32_t>(mesh_.positions.size());
  for (Vec3 p : {pa, pb, pc}) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.colors.push_back(color_);
    mesh_.uvs.push_back({});
  }
  AddIndices(i, i + 1, i + 2);
}

// Corners go counter-clockwise seen from the front. The four vertices belong to this quad alone,
// so its edges stay hard until SmoothNormals. On a unit square the diagonals (1, 1) and (-1, 1)
// cross to +2 along the normal, agreeing with the winding of both triangles.
void MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  Vec3 pa = P(a), pb = P(b), pc = P(c), pd = P(d);
  // Diagonals give the normal even when two corners meet (lathe ends at the axle).
  Vec3 n = Cross(pc - pa, pd - pb).Normalized();
  if (mirrored_) n = -n;
  auto i = static_cast<uint32_t>(mesh_.positions.size());
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  int k = 0;
  for (Vec3 p : {pa, pb, pc, pd}) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.colors.push_back(color_);
    mesh_.uvs.push_back(uv[k++]);
  }
  AddIndices(i, i + 1, i + 2);
  AddIndices(i, i + 2, i + 3);
}

void MeshBuilder::AddBox(Vec3 c, Vec3 s) { AddTaperedBox(c, s, {1, 1}); }

// The upper face is scaled by top.x along x and top.y along z, then slid by shift: size (2, 1, 4)
// with top (0.5, 1) gives an upper face 1 wide and 4 deep. One zero in top closes it to a ridge,
// and the sides still get normals from AddQuad's diagonals.
void MeshBuilder::AddTaperedBox(Vec3 c, Vec3 s, Vec2 top, Vec2 shift) {
  float hx = s.x / 2, hy = s.y / 2, hz = s.z / 2;
  float tx = hx * top.x, tz = hz * top.y;
  // Bottom corners b0..b3 and top corners t0..t3, counter-clockwise seen from above.
  Vec3 b0{c.x - hx, c.y - hy, c.z - hz}, b1{c.x + hx, c.y - hy, c.z - hz};
  Vec3 b2{c.x + hx, c.y - hy, c.z + hz}, b3{c.x - hx, c.y - hy, c.z + hz};
  float sx = c.x + shift.x, sz = c.z + shift.y;
  Vec3 t0{sx - tx, c.y + hy, sz - tz}, t1{sx + tx, c.y + hy, sz - tz};
  Vec3 t2{sx + tx, c.y + hy, sz + tz}, t3{sx - tx, c.y + hy, sz + tz};
  AddQuad(t0, t3, t2, t1);  // top
  AddQuad(b0, b1, b2, b3);  // bottom
  AddQuad(b0, t0, t1, b1);  // -z
  AddQuad(b2, t2, t3, b3);  // +z
  AddQuad(b1, t1, t2, b2);  // +x
  AddQuad(b3, t3, t0, b0);  // -x
}

void MeshBuilder::AddCylinder(Vec3 c, float r, float len, int seg, Axis axis, bool caps) {
  seg = std::max(3, seg);
  float h = len / 2;
  auto ring = [&](int i, float y) {
    // The remainder brings the last column back to exactly the first angle, so rounding cannot
    // open a gap at the seam.
    float a = 2 * kPi * static_cast<float>(i % seg) / static_cast<float>(seg);
    // The negated sine sets the ring's turn so that wall corners run counter-clockwise seen from
    // outside.
    return c + AlongAxis({r * std::cos(a), y, -r * std::sin(a)}, axis);
  };
  for (int i = 0; i < seg; ++i) {
    AddQuad(ring(i, -h), ring(i + 1, -h), ring(i + 1, h), ring(i, h));
    if (caps) {
      AddTriangle(c + AlongAxis({0, h, 0}, axis), ring(i, h), ring(i + 1, h));
      AddTriangle(c + AlongAxis({0, -h, 0}, axis), ring(i + 1, -h), ring(i, -h));
    }
  }
}

void MeshBuilder::AddCone(Vec3 base, float r, float height, int seg) {
  seg = std::max(3, seg);
  auto ring = [&](int i) {
    float a = 2 * kPi * static_cast<float>(i % seg) / static_cast<float>(seg);
    return base + Vec3{r * std::cos(a), 0, -r * std::sin(a)};
  };
  Vec3 tip = base + Vec3{0, height, 0};
  for (int i = 0; i < seg; ++i) {
    AddTriangle(ring(i), ring(i + 1), tip);
    AddTriangle(base, ring(i + 1), ring(i));
  }
}

void MeshBuilder::AddSphere(Vec3 c, float r, int detail) {
  struct Tri {
    Vec3 a, b, cc;
  };
  std::vector<Tri> tris;
  Vec3 px{1, 0, 0}, nx{-1, 0, 0}, py{0, 1, 0}, ny{0, -1, 0}, pz{0, 0, 1}, nz{0, 0, -1};
  tris = {{py, pz, px}, {py, px, nz}, {py, nz, nx}, {py, nx, pz},
          {ny, px, pz}, {ny, nz, px}, {ny, nx, nz}, {ny, pz, nx}};
  // Each round cuts a triangle into four and pushes the midpoints out to the unit sphere, so there
  // are 8 * 4^detail faces: 128 at detail 2, 2048 at the cap of 4.
  for (int d = 0; d < std::clamp(detail, 0, 4); ++d) {
    std::vector<Tri> next;
    for (const Tri& t : tris) {
      Vec3 ab = ((t.a + t.b) * 0.5f).Normalized(), bc = ((t.b + t.cc) * 0.5f).Normalized();
      Vec3 ca = ((t.cc + t.a) * 0.5f).Normalized();
      next.insert(next.end(), {{t.a, ab, ca}, {ab, t.b, bc}, {ca, bc, t.cc}, {ab, bc, ca}});
    }
    tris.swap(next);
  }
  for (const Tri& t : tris) AddTriangle(c + t.a * r, c + t.b * r, c + t.cc * r);
}

void MeshBuilder::AddExtrusion(const std::vector<Vec2>& outline, float z0, float z1) {
  if (outline.size() < 3) return;
  std::vector<Vec2> poly = outline;
  float area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[(i + 1) % poly.size()];
    area += a.x * b.y - b.x * a.y;
  }
  // The sum is twice the signed area, negative for a clockwise outline. Triangulate and the wall
  // quads both need counter-clockwise order, so the caller may pass either.
  if (area < 0) std::reverse(poly.begin(), poly.end());
  if (z1 < z0) std::swap(z0, z1);
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[(i + 1) % poly.size()];
    AddQuad({a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1});
  }
  std::vector<int> tri = Triangulate(poly);
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    const Vec2 &a = poly[static_cast<size_t>(tri[i])], &b = poly[static_cast<size_t>(tri[i + 1])],
               &cc = poly[static_cast<size_t>(tri[i + 2])];
    // The same triangles serve both ends; at z0 two corners change places so that end faces -z.
    AddTriangle({a.x, a.y, z1}, {b.x, b.y, z1}, {cc.x, cc.y, z1});
    AddTriangle({a.x, a.y, z0}, {cc.x, cc.y, z0}, {b.x, b.y, z0});
  }
}

void MeshBuilder::AddLathe(const std::vector<Vec2>& profile, int seg, bool smooth) {
  seg = std::max(3, seg);
  // Profile points are (radius, x); the outside lies to the left walking along it,
  // with x to the right and radius upward.
  auto at = [&](Vec2 p, int j) {
    float a = 2 * kPi * static_cast<float>(j % seg) / static_cast<float>(seg);
    return Vec3{p.y, p.x * std::cos(a), p.x * std::sin(a)};
  };
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    Vec2 p0 = profile[i], p1 = profile[i + 1];
    if (!smooth) {
      for (int j = 0; j < seg; ++j) AddQuad(at(p0, j), at(p0, j + 1), at(p1, j + 1), at(p1, j));
      continue;
    }
    // Round around the axle, crisp across the profile: one ring pair per profile edge.
    float dx = p1.y - p0.y, dr = p1.x - p0.x;
    float len = std::sqrt(dx * dx + dr * dr);
    if (len < 1e-6f) continue;
    // Going from radius 1 at x = 0 to radius 0 at x = 1 gives dx = 1 and dr = -1, so nx and nr are
    // both 0.71: outward and towards +x.
    float nx = -dr / len, nr = dx / len;  // left of the walking direction
    uint32_t first = 0;
    // Runs to seg inclusive, laying the seam column twice at the same place. Each j adds v0 and
    // then v1, so column j starts at first + 2 * j, which the index loop counts on.
    for (int j = 0; j <= seg; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(seg);
      Vec3 n{nx, nr * std::cos(a), nr * std::sin(a)};
      uint32_t v0 = AddVertex(at(p0, j), n), v1 = AddVertex(at(p1, j), n);
      if (j == 0) first = v0;
      (void)v1;
    }
    for (int j = 0; j < seg; ++j) {
      uint32_t a0 = first + static_cast<uint32_t>(2 * j), a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
      AddIndices(a0, b0, b1);
      AddIndices(a0, b1, a1);
    }
  }
}

// The right vector is level, so the strip climbs with the curve but does not bank. A positive
// offset moves it right: width 8 at offset 2 spans -2 to 6. The second uv is the distance along
// the curve, so a texture keeps its scale however the samples are spaced.
void MeshBuilder::AddRibbon(const std::vector<SplineSample>& curve, float width, float lift, float offset) {
  if (curve.size() < 2) return;
  uint32_t first = 0;
  for (size_t i = 0; i < curve.size(); ++i) {
    const SplineSample& s = curve[i];
    Vec3 right = RightOf(s.tangent);
    Vec3 n = Cross(s.tangent, right).Normalized();
    Vec3 base = s.position + Vec3{0, lift, 0};
    uint32_t l = AddVertex(base + right * (offset - width / 2), n, {0, s.distance});
    AddVertex(base + right * (offset + width / 2), n, {1, s.distance});
    if (i == 0) first = l;
  }
  for (size_t i = 0; i + 1 < curve.size(); ++i) {
    uint32_t l0 = first + static_cast<uint32_t>(2 * i), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    AddIndices(l0, l1, r1);
    AddIndices(l0, r1, r0);
  }
}

// Each ring is closed, its last point joined to its first, and point j of one ring meets point j
// of the next. Points beyond the shorter ring's count are left out. The outermost rings get no cap
// here; AddFan can close them.
void MeshBuilder::AddLoft(const std::vector<std::vector<Vec3>>& rings) {
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    const std::vector<Vec3>& a = rings[i];
    const std::vector<Vec3>& b = rings[i + 1];
    size_t n = std::min(a.size(), b.size());
    if (n < 2) continue;
    for (size_t j = 0; j < n; ++j) {
      size_t k = (j + 1) % n;
      // Rings that meet along an edge (a collapsed end, an arch's wall) leave no face there.
      if (Cross(b[k] - a[j], b[j] - a[k]).SqrLength() < 1e-12f) continue;
      AddQuad(a[j], a[k], b[k], b[j]);
    }
  }
}

void MeshBuilder::AddFan(Vec3 centre, const std::vector<Vec3>& ring) {
  for (size_t j = 0; j < ring.size(); ++j) AddTriangle(centre, ring[j], ring[(j + 1) % ring.size()]);
}

// Replaces the normals from vertex first onward with an average of the faces meeting at the same
// position. Only faces within creaseDegrees of the vertex's own normal join in: at 30, the wall of
// a 24-sided cylinder blends, its faces being 15 degrees apart, while the caps at 90 stay crisp.
// Faces that use a vertex before first are left out.
void MeshBuilder::SmoothNormals(float creaseDegrees, uint32_t first) {
  const auto count = static_cast<uint32_t>(mesh_.positions.size());
  if (first >= count) return;
  // Corners are matched by position on a tenth-of-a-millimetre grid, so faces built
  // apart (each quad has its own corners) still find their neighbours.
  using Key = std::tuple<long, long, long>;
  auto keyOf = [](Vec3 p) { return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; };
  // Each face's unit normal at a corner, weighted by the face's angle there: a quad's
  // two triangles then count as one face at every corner.
  struct Corner {
    Vec3 normal;
    float angle;
  };
  std::map<Key, std::vector<Corner>> faces;
  for (size_t t = 0; t + 2 < mesh_.indices.size(); t += 3) {
    const uint32_t idx[3] = {mesh_.indices[t], mesh_.indices[t + 1], mesh_.indices[t + 2]};
    if (idx[0] < first || idx[1] < first || idx[2] < first) continue;
    const Vec3 p[3] = {mesh_.positions[idx[0]], mesh_.positions[idx[1]], mesh_.positions[idx[2]]};
    Vec3 n = Cross(p[1] - p[0], p[2] - p[0]);
    // A face without area has no direction to give, such as the empty half of a quad with two
    // corners together.
    if (n.SqrLength() < 1e-14f) continue;
    n = n.Normalized();
    for (int k = 0; k < 3; ++k) {
      Vec3 e1 = (p[(k + 1) % 3] - p[k]).Normalized(), e2 = (p[(k + 2) % 3] - p[k]).Normalized();
      // Rounding can carry the dot product just past 1, where acos gives NaN.
      faces[keyOf(p[k])].push_back({n, std::acos(std::clamp(Dot(e1, e2), -1.0f, 1.0f))});
    }
  }
  const float cosCrease = std::cos(std::clamp(creaseDegrees, 0.0f, 180.0f) * kDeg2Rad);
  std::vector<Vec3> out(mesh_.normals.begin() + first, mesh_.normals.end());
  for (uint32_t v = first; v < count; ++v) {
    auto it = faces.find(keyOf(mesh_.positions[v]));
    if (it == faces.end()) continue;
    Vec3 own = mesh_.normals[v], sum{};
    for (const Corner& c : it->second)
      if (Dot(c.normal, own) >= cosCrease) sum = sum + c.normal * c.angle;
    if (sum.SqrLength() > 0) out[v - first] = sum.Normalized();
  }
  std::copy(out.begin(), out.end(), mesh_.normals.begin() + first);
}

// Merges vertices whose position, normal and colour round to the same key, keeping the first one
// met. After SmoothNormals, neighbouring corners can share a normal and so merge; before it, faces
// at an angle stay apart. Vertices are renumbered, so an index saved earlier, such as
// SmoothNormals' first, no longer holds.
void MeshBuilder::Weld() {
  using Key = std::tuple<long, long, long, long, long, long, long, long, long, long>;
  auto q = [](float v, float scale) { return std::lround(v * scale); };
  std::map<Key, uint32_t> seen;
  std::vector<uint32_t> remap(mesh_.positions.size());
  Mesh out;
  for (size_t i = 0; i < mesh_.positions.size(); ++i) {
    Vec3 p = mesh_.positions[i], n = mesh_.normals[i];
    Color c = mesh_.colors[i];
    Key key{q(p.x, 1e4f), q(p.y, 1e4f), q(p.z, 1e4f), q(n.x, 1e4f), q(n.y, 1e4f),
            q(n.z, 1e4f), q(c.r, 1e3f), q(c.g, 1e3f), q(c.b, 1e3f), q(c.a, 1e3f)};
    auto [it, added] = seen.emplace(key, static_cast<uint32_t>(out.positions.size()));
    if (added) {
      out.positions.push_back(p);
      out.normals.push_back(n);
      out.colors.push_back(c);
      // The key leaves uv out, so merged vertices could disagree on it; it is cleared for all of
      // them.
      out.uvs.push_back({});
    }
    remap[i] = it->second;
  }
  // Only the values change, not their order or count, so submesh runs stay valid.
  for (uint32_t& idx : mesh_.indices) idx = remap[idx];
  mesh_.positions = std::move(out.positions);
  mesh_.normals = std::move(out.normals);
  mesh_.colors = std::move(out.colors);
  mesh_.uvs = std::move(out.uvs);
}

// Places m through the current frame. Its own vertex colours win over color_, and missing entries
// are filled so the arrays stay equal in length. Its submeshes are not carried over: the triangles
// join the current slot's run.
void MeshBuilder::Append(const Mesh& m) {
  auto base = static_cast<uint32_t>(mesh_.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    mesh_.positions.push_back(P(m.positions[i]));
    mesh_.normals.push_back(i < m.normals.size() ? N(m.normals[i]) : Vec3::Up());
    mesh_.colors.push_back(i < m.colors.size() ? m.colors[i] : color_);
    mesh_.uvs.push_back(i < m.uvs.size() ? m.uvs[i] : Vec2{});
  }
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    AddIndices(base + m.indices[i], base + m.indices[i + 1], base + m.indices[i + 2]);
}

MeshRef MeshBuilder::Build() {
  // Has to come before the move, because CloseRun reads the index count and adds the last run to
  // mesh_.
  if (slotsUsed_) CloseRun();
  auto out = std::make_shared<Mesh>(std::move(mesh_));
  out->name = name_;
  out->RecalculateBounds();
  out->version = 1;
  // A moved-from mesh has no promised contents, so a new one is put in place. Frame, colour and
  // name carry over to the next build.
  mesh_ = Mesh{};
  slot_ = 0;
  runStart_ = 0;
  slotsUsed_ = false;
  return out;
}

}  // namespace tolvan
