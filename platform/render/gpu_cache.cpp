/*
 * Maps source objects, by address, to the GL objects holding their data. Get looks an entry up,
 * compares its weak reference and version with the source, and uploads only on a mismatch, reusing
 * the GL names already there. A weak reference lets an entry outlive its source without keeping it
 * alive, so Sweep can later find it and delete its GL objects. All of this, the destructors' Clear
 * included, makes GL calls and needs the context current.
 */
#include "platform/render/internal/gpu_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tolvan::gfx {

namespace {
// Adding 0.5 rounds to the nearest byte, as the cast truncates: 0.5 becomes 127.5 + 0.5 = 128, and
// 1.0 becomes 255.5, stored as 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// The pointer stays good while other meshes are added, since unordered_map does not move its
// elements, but Sweep or Clear may end it. A new version is uploaded into the same GpuMesh.
GpuMesh* MeshCache::Get(const MeshRef& mesh) {
  if (!mesh) return nullptr;
  // An expired source at the same address is a different mesh: upload afresh.
  auto uploaded = [&](const GpuMesh& g) { return g.vao && !g.source.expired() && g.version == mesh->version; };
  if (auto it = meshes_.find(mesh.get()); it != meshes_.end() && uploaded(it->second)) return &it->second;
  // Nothing to upload, or released arrays whose copy here is gone: nothing to draw.
  if (mesh->indices.empty() || mesh->positions.empty()) return nullptr;
  GpuMesh& g = meshes_[mesh.get()];
  g.source = mesh;
  Upload(g, *mesh);
  // Must follow Upload, which reads these arrays. The version is left alone, so later calls find
  // the cached copy before reaching the empty check.
  if (mesh->releaseAfterUpload) {
    mesh->positions = {};
    mesh->normals = {};
    mesh->colors = {};
    mesh->uvs = {};
    mesh->indices = {};
  }
  return &g;
}

void MeshCache::Upload(GpuMesh& g, const Mesh& m) {
  std::vector<MeshVertex> v(m.positions.size());
  for (size_t i = 0; i < v.size(); ++i) {
    Vec3 p = m.positions[i];
    // Only positions are required: a vertex past the end of a shorter array gets an up normal, a
    // default colour or a default uv.
    Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3::Up();
    Color c = i < m.colors.size() ? m.colors[i] : Color{};
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{};
    v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, {uv.x, uv.y}};
  }
  // Indices past the vertex array would read outside the buffer: drop those triangles.
  std::vector<uint32_t> idx;
  idx.reserve(m.indices.size());
  std::vector<SubMesh> runs;
  float longest = 0;
  for (const SubMesh& r : m.runs()) {
    // Runs are renumbered for the compacted index list: if a first run of 6 indices loses one
    // triangle, the second starts at 3, not 6.
    SubMesh out{static_cast<uint32_t>(idx.size()), 0, r.materialSlot};
    uint32_t end = std::min<uint32_t>(r.firstIndex + r.indexCount, static_cast<uint32_t>(m.indices.size()));
    // An incomplete last triangle is left out: with 7 indices from 0, i takes 0 and 3, then 6 + 2
    // < 7 fails.
    for (uint32_t i = r.firstIndex; i + 2 < end; i += 3) {
      uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
      if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
      idx.insert(idx.end(), {a, b, c});
      out.indexCount += 3;
      const Vec3 &pa = m.positions[a], &pb = m.positions[b], &pc = m.positions[c];
      longest = std::max({longest, (pb - pa).SqrLength(), (pc - pb).SqrLength(), (pa - pc).SqrLength()});
    }
    // A run left with no triangles vanishes, so positions in this list may differ from the mesh's
    // own; materialSlot still identifies the material.
    if (out.indexCount) runs.push_back(out);
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  auto off = [](size_t o) { return reinterpret_cast<const void*>(o); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), off(offsetof(MeshVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), off(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), off(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), off(offsetof(MeshVertex, uv)));
  // The vertex array records whichever buffer is bound when the pointer is set. SetInstanceBuffer
  // must therefore come before the upload; a later call does not alter vertex arrays already set
  // up.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint k = 0; k < 4; ++k) {
    glEnableVertexAttribArray(4 + k);
    // Each instance is 64 bytes, four columns of 16: column 2 is attribute 6 at byte 32. The
    // divisor of 1 advances them per instance, not per vertex.
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, 64, off(k * 16));
    glVertexAttribDivisor(4 + k, 1);
  }
  // Unbound so that a later index buffer binding cannot replace this mesh's own.
  glBindVertexArray(0);
  g.runs = std::move(runs);
  g.version = m.version;
  static uint64_t uploads = 0;
  g.upload = ++uploads;
  g.triangles = static_cast<uint32_t>(idx.size() / 3);
  g.longestEdge = std::sqrt(longest);
  g.boundsMin = m.boundsMin;
  g.boundsMax = m.boundsMax;
  // Bounds never computed (all zero) but vertices present: work them out here.
  if (m.boundsMin == m.boundsMax && !m.positions.empty()) {
    Mesh tmp;
    tmp.positions = m.positions;
    tmp.RecalculateBounds();
    g.boundsMin = tmp.boundsMin;
    g.boundsMax = tmp.boundsMax;
  }
}

void MeshCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshCache::Clear() {
  for (auto& [k, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  meshes_.clear();
}

GLuint TextureCache::white() {
  if (!white_) {
    // Nearest filtering matters here: the default minifying filter expects mipmaps, and this
    // texture has only one level.
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

GLuint TextureCache::Get(const PictureRef& p) {
  // Guards the upload from reading past the pixels: a 2 by 2 picture needs 16 bytes. Widening
  // before multiplying avoids int overflow.
  if (!p || p->width <= 0 || p->height <= 0 ||
      p->rgba.size() < static_cast<size_t>(p->width) * static_cast<size_t>(p->height) * 4)
    return white();
  Entry& e = textures_[p.get()];
  if (e.tex && !e.source.expired() && e.version == p->version) return e.tex;
  if (!e.tex) glGenTextures(1, &e.tex);
  e.source = p;
  e.version = p->version;
  glBindTexture(GL_TEXTURE_2D, e.tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p->rgba.data());
  // Built after the base level is filled, because the minifying filter below samples the smaller
  // levels.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return e.tex;
}

void TextureCache::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::Clear() {
  for (auto& [k, e] : textures_) glDeleteTextures(1, &e.tex);
  textures_.clear();
  if (white_) glDeleteTextures(1, &white_);
  // Zeroed so that the next white() creates the texture again.
  white_ = 0;
}

}  // namespace tolvan::gfx
