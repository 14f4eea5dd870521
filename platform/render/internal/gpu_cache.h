#pragma once
// GPU copies of meshes and pictures, uploaded on first use and again when their
// version changes; entries whose source is gone are freed by Sweep.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/internal/gl.h"
#include "platform/runtime/mesh.h"
#include "platform/runtime/ui.h"

namespace tolvan::gfx {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::vector<SubMesh> runs;
  uint32_t version = 0;
  uint64_t upload = 0;  // which upload this is, unique across meshes: what the GPU holds now
  uint32_t triangles = 0;
  float longestEdge = 0;  // of any face, in the mesh's own units
  std::weak_ptr<Mesh> source;
  Vec3 boundsMin, boundsMax;
};

// Vertex layout of every mesh: position, normal, colour (bytes), uv.
struct MeshVertex {
  float pos[3];
  float normal[3];
  uint8_t color[4];
  float uv[2];
};

class MeshCache {
 public:
  MeshCache() = default;
  MeshCache(const MeshCache&) = delete;
  ~MeshCache() { Clear(); }
  // Instance attributes 4..7 (model matrix columns) are read from `instanceVbo`.
  void SetInstanceBuffer(GLuint vbo) { instanceVbo_ = vbo; }
  GpuMesh* Get(const MeshRef& mesh);
  void Sweep();
  void Clear();
  size_t size() const { return meshes_.size(); }

 private:
  void Upload(GpuMesh& g, const Mesh& m);
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  GLuint instanceVbo_ = 0;
};

class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  ~TextureCache() { Clear(); }
  // The picture's texture; a 1×1 white one when it has no pixels (a named built-in).
  GLuint Get(const PictureRef& picture);
  GLuint white();
  void Sweep();
  void Clear();

 private:
  struct Entry {
    GLuint tex = 0;
    uint32_t version = 0;
    std::weak_ptr<Picture> source;
  };
  std::unordered_map<const Picture*, Entry> textures_;
  GLuint white_ = 0;
};

}  // namespace tolvan::gfx
