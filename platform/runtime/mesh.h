#pragma once
// Triangle meshes as plain data. Content builds them in code (mesh_builder.h) and
// hands them to a MeshRenderer; the renderer uploads them once per version.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/math.h"

namespace tolvan {

// A run of indices drawn with one material slot of the renderer.
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  int materialSlot = 0;
};

struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;      // one per position
  std::vector<Color> colors;      // per-vertex tint, multiplied with the material colour; empty: white
  std::vector<Vec2> uvs;          // empty when the mesh is untextured
  std::vector<uint32_t> indices;  // triangles; Cross(b - a, c - a) points outward
  // Empty: one run of every index with slot 0.
  std::vector<SubMesh> submeshes;
  // Local-space bounds, kept by RecalculateBounds (the builder calls it).
  Vec3 boundsMin, boundsMax;
  // Bump after editing the arrays so the renderer uploads them again.
  uint32_t version = 0;
  // Static scenery nothing on the CPU reads again: the renderer frees the arrays once it
  // has uploaded them (name, bounds and runs stay), and draws from its own copy.
  bool releaseAfterUpload = false;

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }

  void RecalculateBounds() {
    if (positions.empty()) {
      boundsMin = boundsMax = Vec3{};
      return;
    }
    boundsMin = boundsMax = positions[0];
    for (const Vec3& p : positions) {
      boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z)};
      boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z)};
    }
  }
  Vec3 boundsCenter() const { return (boundsMin + boundsMax) * 0.5f; }
  float boundsRadius() const { return (boundsMax - boundsMin).Length() * 0.5f; }

  // The runs to draw, with the implicit single run filled in.
  std::vector<SubMesh> runs() const {
    if (!submeshes.empty()) return submeshes;
    return {SubMesh{0, static_cast<uint32_t>(indices.size()), 0}};
  }
};

// Meshes are shared: many objects (and Instantiate copies) draw the same one.
using MeshRef = std::shared_ptr<Mesh>;

}  // namespace tolvan
