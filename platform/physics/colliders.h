#pragma once
// Collision shapes. A collider on an object below a Rigidbody joins that body's
// compound shape; a collider with no Rigidbody above it is static world geometry.
// Triggers take part in no collision response and report enter/exit instead.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"

namespace tolvan {

class Rigidbody;
class PhysicsWorld;

namespace detail {
// What the physics world needs to build (and later recognise) a collider's shape.
struct ShapeDesc {
  enum Kind : uint8_t { kBox, kSphere, kCapsule, kMesh } kind = kBox;
  float a = 0, b = 0, c = 0;  // box half extents; sphere radius; capsule radius, half height, axis
  const void* mesh = nullptr;
  uint32_t meshVersion = 0;
  bool operator==(const ShapeDesc&) const = default;
};
// Runtime-only state that a copy of a component must not inherit.
template <class T>
struct Fresh {
  T v{};
  Fresh() = default;
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh&) { return *this; }
};
}  // namespace detail

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;  // local offset of the shape from the object's origin
  float friction = 0.6f;
  float bounciness = 0.0f;

  // The Rigidbody this collider is part of, or null for static geometry.
  Rigidbody* attachedRigidbody() const;
  virtual detail::ShapeDesc Describe() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Physics-world bookkeeping.
  detail::Fresh<PhysicsWorld*> physics_;
  detail::Fresh<void*> record_;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  detail::ShapeDesc Describe() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  detail::ShapeDesc Describe() const override;
};

class CapsuleCollider : public Collider {
 public:
  enum class Axis : uint8_t { X, Y, Z };
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  Axis direction = Axis::Y;
  detail::ShapeDesc Describe() const override;
};

// Triangles for a static mesh collider (roads, ramps), in the object's local space.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  uint32_t version = 0;           // bump after editing a mesh that is in use
};

// Static triangle mesh. Only static geometry may use it: under a dynamic Rigidbody it
// is skipped with a log line, since a concave mesh cannot be simulated as a moving body.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<const TriangleMesh> mesh;
  detail::ShapeDesc Describe() const override;
};

}  // namespace tolvan
