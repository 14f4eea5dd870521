// Building Bullet shapes from colliders, and the poses they sit at.
#include <algorithm>
#include <cmath>

#include "platform/physics/internal/physics_impl.h"
#include "platform/runtime/object.h"

namespace tolvan::phys {

namespace {
// Turns a collider's shape description and scale into a Bullet shape, and works out where that
// shape sits relative to a chosen ancestor object or to the world. BuildShape fills a BuiltShape,
// which owns the shape and, for meshes, the arrays behind it. ShapePose adds the scaled centre to
// the pose that RelativePose composes up the parent chain. ChainMoved lets a caller skip that work
// while no transform along the chain has changed.
float MaxAbs(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
}  // namespace

bool BuildShape(const detail::ShapeDesc& d, Vec3 scale, const Collider& c, BuiltShape& out) {
  Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  const float kMin = 0.001f;  // a degenerate size still gives Bullet a valid shape
  switch (d.kind) {
    case detail::ShapeDesc::kBox: {
      btVector3 half(std::max(d.a * s.x, kMin), std::max(d.b * s.y, kMin), std::max(d.c * s.z, kMin));
      out.shape = std::make_unique<btBoxShape>(half);
      // Bullet's margin sits inside box shapes; keep it small for small boxes.
      out.shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
      return true;
    }
    case detail::ShapeDesc::kSphere:
      out.shape = std::make_unique<btSphereShape>(std::max(d.a * MaxAbs(s), kMin));
      return true;
    case detail::ShapeDesc::kCapsule: {
      int axis = static_cast<int>(d.c);
      float radial = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
      float r = std::max(d.a * radial, kMin);
      // With a half height of 1, a radius of 0.25 and scale 1 this is 2 - 0.5 = 1.5. When the two
      // caps alone exceed the height it stops at 0 and the capsule becomes a sphere.
      float cyl = std::max(2.0f * d.b * along - 2.0f * r, 0.0f);  // straight part between the caps
      if (axis == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 2)
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else
        out.shape = std::make_unique<btCapsuleShape>(r, cyl);
      return true;
    }
    case detail::ShapeDesc::kMesh: {
      auto* mc = dynamic_cast<const MeshCollider*>(&c);
      if (!mc || !mc->mesh) return false;
      const TriangleMesh& m = *mc->mesh;
      // Integer division drops an incomplete last triangle: 8 indices give 2 triangles.
      size_t nTri = m.indices.size() / 3;
      if (nTri == 0 || m.vertices.empty()) return false;
      out.verts.clear();
      out.verts.reserve(m.vertices.size() * 3);
      for (Vec3 v : m.vertices) {
        // The signed scale is used here, not the absolute s, so a negative scale mirrors the mesh.
        out.verts.push_back(v.x * scale.x);
        out.verts.push_back(v.y * scale.y);
        out.verts.push_back(v.z * scale.z);
      }
      out.tris.clear();
      out.tris.reserve(nTri * 3);
      for (size_t i = 0; i < nTri * 3; ++i) {
        uint32_t idx = m.indices[i];
        // An index past the vertex list would make Bullet read out of bounds.
        out.tris.push_back(idx < m.vertices.size() ? static_cast<int>(idx) : 0);
      }
      // Bullet keeps pointers into tris and verts instead of copying them, so neither vector may
      // be resized or freed while the shape is in use.
      out.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(nTri), out.tris.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(m.vertices.size()), out.verts.data(), 3 * static_cast<int>(sizeof(btScalar)));
      out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true);
      return true;
    }
  }
  return false;
}

// Walks up to top without including it; a null top gives the world pose. Each parent scales, then
// rotates, then offsets the position: a local (1, 0, 0) under an unturned parent at (0, 1, 0) with
// scale 2 becomes (2, 1, 0).
Pose RelativePose(const Object& o, const Object* top) {
  if (&o == top) return {Vec3{}, Quat::Identity()};
  const Transform& t = o.transform();
  Vec3 p = t.localPosition;
  Quat r = t.localRotation;
  for (const Object* a = o.parent(); a && a != top; a = a->parent()) {
    const Transform& at = a->transform();
    Vec3 sc = at.localScale;
    p = at.localRotation.Rotate({p.x * sc.x, p.y * sc.y, p.z * sc.z}) + at.localPosition;
    r = at.localRotation * r;
  }
  return {p, r.Normalized()};
}

Pose ShapePose(const Collider& c, const Object* top) {
  const Object& o = c.object();
  Pose base = RelativePose(o, top);
  Vec3 s = o.transform().lossyScale();
  Vec3 off{c.center.x * s.x, c.center.y * s.y, c.center.z * s.z};
  return {base.position + base.rotation.Rotate(off), base.rotation};
}

bool ChainMoved(const Collider& c, const Object* top, std::vector<LocalSnap>& chain) {
  size_t i = 0;
  bool moved = false;
  for (const Object* o = &c.object(); o && o != top; o = o->parent(), ++i) {
    const Transform& t = o->transform();
    if (i >= chain.size() || chain[i].object != o || !(chain[i].position == t.localPosition) ||
        !(chain[i].rotation == t.localRotation) || !(chain[i].scale == t.localScale)) {
      moved = true;
      break;
    }
  }
  // A chain that only got shorter at its upper end matches on every object still in it, so the
  // length has to be compared too.
  if (!moved && i == chain.size()) return false;
  chain.clear();
  for (const Object* o = &c.object(); o && o != top; o = o->parent()) {
    const Transform& t = o->transform();
    chain.push_back({o, t.localPosition, t.localRotation, t.localScale});
  }
  return true;
}

}  // namespace tolvan::phys
