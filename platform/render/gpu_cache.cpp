#include "platform/render/internal/gpu_cache.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace tolvan::gfx {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Flat faces share their corners: the shader takes their normal from the surface
// itself (a zero normal says so), so corners of one place, colour and uv become one
// vertex — a box draws 8 instead of 24, and the software rasteriser shades a third.
std::vector<MeshVertex> ShareFlatCorners(const Mesh& m, std::vector<MeshVertex> v, std::vector<uint32_t>& idx) {
  std::vector<MeshVertex> out;
  out.reserve(v.size());
  std::unordered_map<std::string, uint32_t> shared;
  std::vector<uint32_t> kept(v.size(), UINT32_MAX);
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vec3 &a = m.positions[idx[t]], &b = m.positions[idx[t + 1]], &c = m.positions[idx[t + 2]];
    Vec3 face = Cross(b - a, c - a);
    bool flat = face.SqrLength() > 1e-12f;
    if (flat) {
      face = face.Normalized();
      for (int k = 0; k < 3; ++k) {
        const float* n = v[idx[t + static_cast<size_t>(k)]].normal;
        if (face.x * n[0] + face.y * n[1] + face.z * n[2] < 0.999f) flat = false;
      }
    }
    for (int k = 0; k < 3; ++k) {
      uint32_t& i = idx[t + static_cast<size_t>(k)];
      if (flat) {
        MeshVertex f = v[i];
        f.normal[0] = f.normal[1] = f.normal[2] = 0;
        std::string key(reinterpret_cast<const char*>(&f), sizeof f);
        auto [it, added] = shared.emplace(std::move(key), static_cast<uint32_t>(out.size()));
        if (added) out.push_back(f);
        i = it->second;
      } else {
        if (kept[i] == UINT32_MAX) {
          kept[i] = static_cast<uint32_t>(out.size());
          out.push_back(v[i]);
        }
        i = kept[i];
      }
    }
  }
  return out;
}

GpuMesh* MeshCache::Get(const MeshRef& mesh) {
  if (!mesh || mesh->indices.empty() || mesh->positions.empty()) return nullptr;
  GpuMesh& g = meshes_[mesh.get()];
  // An expired source at the same address is a different mesh: upload afresh.
  if (!g.vao || g.source.expired() || g.version != mesh->version) {
    g.source = mesh;
    Upload(g, *mesh);
  }
  return &g;
}

void MeshCache::Upload(GpuMesh& g, const Mesh& m) {
  std::vector<MeshVertex> v(m.positions.size());
  for (size_t i = 0; i < v.size(); ++i) {
    Vec3 p = m.positions[i];
    Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3::Up();
    Color c = i < m.colors.size() ? m.colors[i] : Color{};
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{};
    v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, {uv.x, uv.y}};
  }
  // Indices past the vertex array would read outside the buffer: drop those triangles.
  std::vector<uint32_t> idx;
  idx.reserve(m.indices.size());
  std::vector<SubMesh> runs;
  for (const SubMesh& r : m.runs()) {
    SubMesh out{static_cast<uint32_t>(idx.size()), 0, r.materialSlot};
    uint32_t end = std::min<uint32_t>(r.firstIndex + r.indexCount, static_cast<uint32_t>(m.indices.size()));
    for (uint32_t i = r.firstIndex; i + 2 < end; i += 3) {
      uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
      if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
      idx.insert(idx.end(), {a, b, c});
      out.indexCount += 3;
    }
    if (out.indexCount) runs.push_back(out);
  }
  v = ShareFlatCorners(m, std::move(v), idx);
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
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint k = 0; k < 4; ++k) {
    glEnableVertexAttribArray(4 + k);
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, 64, off(k * 16));
    glVertexAttribDivisor(4 + k, 1);
  }
  glBindVertexArray(0);
  g.runs = std::move(runs);
  g.version = m.version;
  g.triangles = static_cast<uint32_t>(idx.size() / 3);
  g.flatFaces = g.smoothFaces = false;
  for (const MeshVertex& x : v) {
    bool zero = x.normal[0] == 0 && x.normal[1] == 0 && x.normal[2] == 0;
    (zero ? g.flatFaces : g.smoothFaces) = true;
  }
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
  white_ = 0;
}

}  // namespace tolvan::gfx
