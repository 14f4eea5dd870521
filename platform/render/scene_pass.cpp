// Meshes: gathering what to draw, the sun's shadow map, instanced lit drawing, the sky.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/render/internal/renderer_impl.h"
#include "platform/runtime/world.h"

namespace tolvan {

using gfx::DrawItem;
using gfx::Mat4;

namespace {

const Material& DefaultMaterial() {
  static const Material m = [] {
    Material d("Default");
    d.color = {0.8f, 0.8f, 0.8f, 1};
    return d;
  }();
  return m;
}

float MaxScale(const Mat4& m) {
  float a = Vec3{m.at(0, 0), m.at(1, 0), m.at(2, 0)}.SqrLength();
  float b = Vec3{m.at(0, 1), m.at(1, 1), m.at(2, 1)}.SqrLength();
  float c = Vec3{m.at(0, 2), m.at(1, 2), m.at(2, 2)}.SqrLength();
  return std::sqrt(std::max({a, b, c}));
}

float Det3(const Mat4& m) {
  return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
         m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
         m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

void SetColor3(GLint loc, Color c, float k = 1) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

}  // namespace

void Renderer::Impl::Collect(World& world) {
  items.clear();
  seen.clear();
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || !r->mesh) continue;
    gfx::GpuMesh* g = meshes.Get(r->mesh);
    if (!g || g->runs.empty()) continue;
    bool shadowOnly = r->shadowsOnly;
    if (shadowOnly && !r->castShadows) continue;
    int owner = shadowOnly ? -1 : static_cast<int>(seen.size());  // not counted among the objects seen
    if (!shadowOnly) seen.push_back(0);
    const Mat4& m = WorldOf(r->objectPtr());
    Vec3 localCenter = (g->boundsMin + g->boundsMax) * 0.5f;
    float radius = (g->boundsMax - g->boundsMin).Length() * 0.5f * MaxScale(m);
    Vec3 center = m.TransformPoint(localCenter);
    bool mirrored = Det3(m) < 0;
    for (const SubMesh& run : g->runs) {
      const Material* mat = r->MaterialFor(run.materialSlot);
      if (!mat) mat = &DefaultMaterial();
      items.push_back(DrawItem{g, mat, run.firstIndex, run.indexCount, m, center, radius, mirrored, r->castShadows,
                               r->receiveShadows, mat->color.a < 0.999f, shadowOnly, owner, r});
    }
  }
}

void Renderer::Impl::SetupLighting(World& world, const QualityLevel& q, Vec3 focus, Vec3 focusForward) {
  SceneLighting defaults;
  const SceneLighting* sl = nullptr;
  for (SceneLighting* s : world.FindObjectsOfType<SceneLighting>())
    if (s->enabled()) {
      sl = s;
      break;
    }
  if (!sl) sl = &defaults;
  light.skyTop = sl->skyTop;
  light.skyHorizon = sl->skyHorizon;
  light.skyGround = sl->skyGround;
  float ai = sl->ambientIntensity;
  light.ambSky = {sl->ambientSky.r * ai, sl->ambientSky.g * ai, sl->ambientSky.b * ai, 1};
  light.ambEquator = {sl->ambientEquator.r * ai, sl->ambientEquator.g * ai, sl->ambientEquator.b * ai, 1};
  light.ambGround = {sl->ambientGround.r * ai, sl->ambientGround.g * ai, sl->ambientGround.b * ai, 1};
  light.fog = sl->fog;
  light.fogColor = sl->fogColor;
  // The draw distance ends inside the fog, so far things fade instead of popping.
  light.fogEnd = std::min(sl->fogEnd, q.drawDistance);
  light.fogStart = std::min(sl->fogStart, light.fogEnd * 0.6f);

  const Light* sun = nullptr;
  light.points.clear();
  for (Light* l : world.FindObjectsOfType<Light>()) {
    if (!l->enabled()) continue;
    if (l->type == Light::Type::Directional) {
      if (!sun) sun = l;
    } else if (light.points.size() < 4) {
      const Mat4& m = WorldOf(l->objectPtr());
      light.points.push_back({{m.at(0, 3), m.at(1, 3), m.at(2, 3)},
                              std::max(0.01f, l->range),
                              {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1}});
    }
  }
  light.shadows = false;
  if (!sun) {
    light.sunColor = {0, 0, 0, 1};
    light.toSun = Vec3{0.3f, 0.8f, 0.5f}.Normalized();
    return;
  }
  // The sun shines along its object's forward.
  light.toSun = (-WorldOf(sun->objectPtr()).TransformDir({0, 0, 1})).Normalized();
  if (light.toSun.SqrLength() == 0) light.toSun = {0, 1, 0};
  light.sunColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
  if (!sun->shadows || q.shadowMapSize <= 0) return;
  light.shadows = true;
  int size = std::min(q.shadowMapSize, caps.maxTextureSize);
  // Shadows cover a box ahead of the camera, as wide as the quality level asks.
  float R = std::max(q.shadowDistance, 1.0f);
  Vec3 flat = Vec3{focusForward.x, 0, focusForward.z}.Normalized();
  Vec3 center = focus + flat * (R * 0.6f);
  Vec3 up = std::fabs(light.toSun.y) > 0.95f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  Mat4 view = gfx::LookTo({0, 0, 0}, -light.toSun, up);
  Vec3 c = view.TransformPoint(center);
  // The box moves in steps of an eighth of its width, a whole number of texels: shadow
  // edges stay still while the camera moves, and the still casters' layer holds for
  // many frames.
  float texel = 2 * R / static_cast<float>(size);
  float step = std::max(1.0f, std::round(R * 0.25f / texel)) * texel;
  c.x = std::round(c.x / step) * step;
  c.y = std::round(c.y / step) * step;
  c.z = std::round(c.z / step) * step;  // the depth range too, or the box would change every frame
  float D = R * 4;
  light.shadowViewProj = gfx::Ortho(c.x - R, c.x + R, c.y - R, c.y + R, -c.z - D, -c.z + D) * view;
  shadowSize = size;
}

namespace {
// A depth-only framebuffer around a new 16-bit depth texture of `size`².
bool MakeDepthTarget(int size, GLuint& tex, GLuint& fbo) {
  if (tex) glDeleteTextures(1, &tex);
  if (!fbo) glGenFramebuffers(1, &fbo);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // 16 bits: the shadow box is a few hundred metres deep, so a step is about a
  // centimetre, and the map takes half the memory (16 MiB less at 4096).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    glDeleteTextures(1, &tex);
    tex = 0;
  }
  return ok;
}
}  // namespace

bool Renderer::Impl::EnsureShadowMap(int size) {
  if (shadowTex && shadowAllocated == size) return true;
  stillKey = 0;  // the next frame draws the still layer and copies all of it
  shadowAllocated = 0;
  if (!MakeDepthTarget(size, shadowTex, shadowFbo)) return false;
  // A large map is drawn whole each frame instead of mended from a still layer: that
  // second copy would cost as much memory as the map itself (8 MiB at 2048).
  if (size >= kStillLayerBelow) {
    if (stillTex) glDeleteTextures(1, &stillTex);
    stillTex = 0;
  } else if (!MakeDepthTarget(size, stillTex, stillFbo)) {
    return false;
  }
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Outside the map is unshadowed: a border of the farthest depth says so without a
  // test in every pixel; without borders the shader tests.
  constexpr GLenum kClampToBorder = 0x812D, kBorderColor = 0x1004;
  GLenum wrap = caps.borderClamp ? kClampToBorder : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
  if (caps.borderClamp) {
    const float farthest[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, kBorderColor, farthest);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowAllocated = size;
  return true;
}

namespace {

struct NoAfterDraw {
  void operator()(int) const {}
};

// Draws `order` (indices into items) in runs of the same mesh, run and material as
// instanced draws; the model matrices go up in one buffer. `after` hears each draw's
// triangle count.
template <class SameBatch, class PerBatch, class AfterDraw = NoAfterDraw>
int DrawBatched(const std::vector<DrawItem>& items, const std::vector<int>& order, std::vector<float>& data,
                GLuint instanceVbo, SameBatch same, PerBatch perBatch, int& triangles, AfterDraw after = {}) {
  if (order.empty()) return 0;
  data.resize(order.size() * 16);
  for (size_t i = 0; i < order.size(); ++i)
    std::copy(items[static_cast<size_t>(order[i])].model.m, items[static_cast<size_t>(order[i])].model.m + 16,
              data.begin() + static_cast<long>(i * 16));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
  int draws = 0;
  for (size_t i = 0; i < order.size();) {
    const DrawItem& first = items[static_cast<size_t>(order[i])];
    size_t j = i + 1;
    while (j < order.size() && same(first, items[static_cast<size_t>(order[j])])) ++j;
    if (!perBatch(first)) {  // no program for it: skipped rather than drawn with another's
      i = j;
      continue;
    }
    glBindVertexArray(first.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint k = 0; k < 4; ++k)
      glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<const void*>(i * 64 + k * 16));
    glFrontFace(first.mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(first.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<size_t>(first.firstIndex) * 4),
                            static_cast<GLsizei>(j - i));
    int drawn = static_cast<int>(first.indexCount / 3 * (j - i));
    triangles += drawn;
    ++draws;
    after(drawn);
    i = j;
  }
  glBindVertexArray(0);
  return draws;
}

}  // namespace

uint64_t Renderer::Impl::SortCasters(std::vector<int>& still, std::vector<int>& moving) {
  // A caster counts as still once it has stood for half a second; the still layer's key
  // sums what it holds (which renderer, mesh upload and run, since when) and the box.
  constexpr uint64_t kStillFrames = 30;
  gfx::Frustum fr = gfx::FrustumOf(light.shadowViewProj);
  uint64_t key = std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(light.shadowViewProj.m), sizeof light.shadowViewProj.m));
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (!it.cast || it.transparent || !fr.Sees(it.center, it.radius)) continue;
    CasterPose& pose = casterPoses[it.source];
    if (pose.seen + 1 < frame || std::memcmp(pose.model.m, it.model.m, sizeof it.model.m) != 0) {
      pose.model = it.model;
      pose.since = frame;
    }
    pose.seen = frame;
    if (frame - pose.since >= kStillFrames) {
      still.push_back(static_cast<int>(i));
      uint64_t h = reinterpret_cast<uintptr_t>(it.source) * 0x9E3779B97F4A7C15ull ^
                   it.mesh->upload * 0xC2B2AE3D27D4EB4Full ^ (uint64_t{it.firstIndex} << 32) ^ pose.since;
      key += h * 0xD6E8FEB86659FD93ull + 1;
    } else {
      moving.push_back(static_cast<int>(i));
    }
  }
  if (frame % 600 == 0)  // forget renderers long gone
    for (auto it = casterPoses.begin(); it != casterPoses.end();)
      it = it->second.seen + 600 < frame ? casterPoses.erase(it) : std::next(it);
  return key == 0 ? 1 : key;
}

void Renderer::Impl::CoveredTexels(const std::vector<int>& casters, int rect[4]) const {
  // Each caster's sphere seen from the sun, a texel over on every side.
  int r4[4] = {shadowSize, shadowSize, 0, 0};
  float texels = static_cast<float>(shadowSize);
  auto texel = [&](float ndc) { return static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * texels)); };
  for (int i : casters) {
    const DrawItem& it = items[static_cast<size_t>(i)];
    Vec3 c = light.shadowViewProj.TransformPoint(it.center);
    float r = it.radius * light.shadowViewProj.TransformDir({1, 0, 0}).Length();
    r4[0] = std::min(r4[0], texel(c.x - r) - 2);
    r4[1] = std::min(r4[1], texel(c.y - r) - 2);
    r4[2] = std::max(r4[2], texel(c.x + r) + 3);
    r4[3] = std::max(r4[3], texel(c.y + r) + 3);
  }
  for (int k = 0; k < 4; ++k) rect[k] = std::clamp(r4[k], 0, shadowSize);
}

namespace {

// A receiver's pixels look into the shadow map only where some caster's shadow can
// fall on it: each mesh's box is taken across the sun's view, the casters' marked on a
// coarse grid, and a receiver whose box meets no marked cell is drawn unshadowed.
class ShadowReach {
 public:
  explicit ShadowReach(const Mat4& lightViewProj) : view_(lightViewProj) {}
  void AddCaster(const DrawItem& it) {
    int r[4];
    if (!Cells(it, r)) return;
    for (int y = r[1]; y <= r[3]; ++y)
      for (int x = r[0]; x <= r[2]; ++x) marked_[static_cast<size_t>(y * kCells + x)] = 1;
  }
  bool Reaches(const DrawItem& it) const {
    int r[4];
    if (!Cells(it, r)) return false;  // wholly outside the map, which answers "lit" there
    for (int y = r[1]; y <= r[3]; ++y)
      for (int x = r[0]; x <= r[2]; ++x)
        if (marked_[static_cast<size_t>(y * kCells + x)]) return true;
    return false;
  }

 private:
  static constexpr int kCells = 32;
  // The cells (x0, y0, x1, y1) under the item's box; false when it misses the map.
  bool Cells(const DrawItem& it, int r[4]) const {
    Mat4 m = view_ * it.model;
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    const Vec3 &a = it.mesh->boundsMin, &b = it.mesh->boundsMax;
    for (int k = 0; k < 8; ++k) {
      Vec3 p = m.TransformPoint({k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z});
      lo[0] = std::min(lo[0], p.x);
      lo[1] = std::min(lo[1], p.y);
      hi[0] = std::max(hi[0], p.x);
      hi[1] = std::max(hi[1], p.y);
    }
    if (hi[0] < -1 || hi[1] < -1 || lo[0] > 1 || lo[1] > 1) return false;
    auto cell = [](float v) { return std::clamp(static_cast<int>((v * 0.5f + 0.5f) * kCells), 0, kCells - 1); };
    r[0] = cell(lo[0]);
    r[1] = cell(lo[1]);
    r[2] = cell(hi[0]);
    r[3] = cell(hi[1]);
    return true;
  }
  Mat4 view_;
  std::vector<uint8_t> marked_ = std::vector<uint8_t>(kCells * kCells, 0);
};

}  // namespace

void Renderer::Impl::ShadowPass(const QualityLevel&) {
  if (!light.shadows) return;
  if (!EnsureShadowMap(shadowSize)) {
    light.shadows = false;
    return;
  }
  ShadowReach reach(light.shadowViewProj);
  for (const DrawItem& it : items)
    if (it.cast && !it.transparent) reach.AddCaster(it);
  for (DrawItem& it : items)
    if (it.receive && !it.shadowOnly && !reach.Reaches(it)) it.receive = false;
  stats.shadowMapSize = shadowSize;
  std::vector<int> still, moving;
  uint64_t key = SortCasters(still, moving);
  stats.shadowCasters = static_cast<int>(still.size() + moving.size());
  gfx::Shader* ds = depth.Get();
  if (!ds) return;
  auto same = [](const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.firstIndex == b.firstIndex && a.mirrored == b.mirrored;
  };
  auto draw = [&](GLuint fbo, std::vector<int>& order, bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    if (order.empty()) return;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      const DrawItem &x = items[static_cast<size_t>(a)], &y = items[static_cast<size_t>(b)];
      if (x.mesh != y.mesh) return x.mesh < y.mesh;
      if (x.firstIndex != y.firstIndex) return x.firstIndex < y.firstIndex;
      return x.mirrored < y.mirrored;
    });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Back faces into the map: lit faces then never shadow themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    ds->Use();
    glUniformMatrix4fv(ds->Loc("uViewProj"), 1, GL_FALSE, light.shadowViewProj.m);
    stats.drawCalls += DrawBatched(
        items, order, instanceData, instanceVbo, same, [](const DrawItem&) { return true; }, stats.triangles);
    stats.shadowCastersDrawn += static_cast<int>(order.size());
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
  };
  // What differs from the still layer is where last frame's movers were, or all of it
  // when the layer is drawn anew; that much is copied back (same size and format: a
  // plain copy of texels), then this frame's movers are drawn over it.
  if (!stillTex) {
    moving.insert(moving.end(), still.begin(), still.end());
    draw(shadowFbo, moving, true);
    return;
  }
  int all[4] = {0, 0, shadowSize, shadowSize};
  const int* copy = movedRect;
  if (key != stillKey) {
    draw(stillFbo, still, true);
    stillKey = key;
    copy = all;
  }
  if (copy[2] > copy[0] && copy[3] > copy[1]) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
    glBlitFramebuffer(copy[0], copy[1], copy[2], copy[3], copy[0], copy[1], copy[2], copy[3], GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
  }
  CoveredTexels(moving, movedRect);
  draw(shadowFbo, moving, false);
}

void Renderer::Impl::SetLitUniforms(gfx::Shader& s, const Mat4& viewProj, Vec3 camPos) {
  glUniformMatrix4fv(s.Loc("uViewProj"), 1, GL_FALSE, viewProj.m);
  Mat4 bias = gfx::Translate({0.5f, 0.5f, 0.5f}) * gfx::Scale({0.5f, 0.5f, 0.5f});
  Mat4 sm = bias * light.shadowViewProj;
  glUniformMatrix4fv(s.Loc("uShadowMat"), 1, GL_FALSE, sm.m);
  glUniform3f(s.Loc("uCamPos"), camPos.x, camPos.y, camPos.z);
  SetColor3(s.Loc("uSkyTop"), light.skyTop);
  SetColor3(s.Loc("uSkyHorizon"), light.skyHorizon);
  SetColor3(s.Loc("uSkyGround"), light.skyGround);
  glUniform3f(s.Loc("uToSun"), light.toSun.x, light.toSun.y, light.toSun.z);
  SetColor3(s.Loc("uSunColor"), light.sunColor);
  SetColor3(s.Loc("uAmbSky"), light.ambSky);
  SetColor3(s.Loc("uAmbEquator"), light.ambEquator);
  SetColor3(s.Loc("uAmbGround"), light.ambGround);
  SetColor3(s.Loc("uFogColor"), light.fogColor);
  float fogSpan = std::max(light.fogEnd - light.fogStart, 1e-3f);
  glUniform2f(s.Loc("uFog"), 1 / fogSpan, -light.fogStart / fogSpan);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, light.shadows ? shadowTex : 0);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(s.Loc("uShadowMap"), 1);
  int n = static_cast<int>(light.points.size());
  float pos[16] = {0}, col[16] = {0};
  for (int i = 0; i < n; ++i) {
    const auto& p = light.points[static_cast<size_t>(i)];
    pos[i * 4] = p.pos.x;
    pos[i * 4 + 1] = p.pos.y;
    pos[i * 4 + 2] = p.pos.z;
    pos[i * 4 + 3] = p.range;
    col[i * 4] = p.color.r;
    col[i * 4 + 1] = p.color.g;
    col[i * 4 + 2] = p.color.b;
  }
  glUniform4fv(s.Loc("uPointPos"), 4, pos);
  glUniform4fv(s.Loc("uPointColor"), 4, col);
  SetFinishUniforms(s);
}

namespace {
// How much shine a material's gloss and metal ask for; a matte surface's pixels skip
// the highlight and the mirrored sky altogether.
int ShineOf(float gloss, float metal) {
  if (gloss <= 0.2f && metal <= 0.05f) return 0;
  if (gloss <= 0.3f) return 1;
  return gloss > 0.5f || metal > 0.3f ? 3 : 2;
}
}  // namespace

gfx::Shader* Renderer::Impl::LitFor(const DrawItem& d) {
  float gloss = d.material->GetFloat("_Glossiness", 0.35f), metal = d.material->GetFloat("_Metallic", 0);

  // Fog taken at the corners holds on faces up to a few tens of metres; a longer face
  // (a floor in one piece) is fogged pixel by pixel.
  int fog = !light.fog ? 0 : (d.mesh->longestEdge * MaxScale(d.model) <= 40.0f ? 1 : 2);
  return lit.Get(gfx::Defines({{"SHADOWS", d.receive && light.shadows ? (softShadows ? 2 : 1) : 0},
                               {"SHADOW_BORDER", caps.borderClamp},
                               {"FOG", fog},
                               {"SHINE", std::min(ShineOf(gloss, metal), maxShine)},
                               {"POINT_LIGHTS", static_cast<int>(light.points.size())}}) +
                 FinishDefines());
}

void Renderer::Impl::DrawScene(const Mat4& viewProj, Vec3 camPos, float drawDistance, bool transparentPass) {
  gfx::Frustum fr = gfx::FrustumOf(viewProj);
  std::vector<int> order;
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (it.transparent != transparentPass || it.shadowOnly) continue;
    if (Distance(camPos, it.center) - it.radius > drawDistance) continue;
    if (!fr.Sees(it.center, it.radius)) continue;
    order.push_back(static_cast<int>(i));
    seen[static_cast<size_t>(it.owner)] = 1;
  }
  if (order.empty()) return;
  if (transparentPass) {
    // Far to near, so nearer glass blends over what is behind it.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return Distance(camPos, items[static_cast<size_t>(a)].center) >
             Distance(camPos, items[static_cast<size_t>(b)].center);
    });
  } else {
    // Batches of one mesh and material, each drawn near to far, and the batches
    // ordered by their material's queue, then by their nearest member: hidden pixels
    // then fail the depth test early.
    std::vector<float> dist(items.size());
    for (int i : order)
      dist[static_cast<size_t>(i)] =
          Distance(camPos, items[static_cast<size_t>(i)].center) - items[static_cast<size_t>(i)].radius;
    auto key = [&](const DrawItem& x, const DrawItem& y) {
      if (x.mesh != y.mesh) return x.mesh < y.mesh ? -1 : 1;
      if (x.firstIndex != y.firstIndex) return x.firstIndex < y.firstIndex ? -1 : 1;
      if (x.material != y.material) return x.material < y.material ? -1 : 1;
      if (x.mirrored != y.mirrored) return x.mirrored < y.mirrored ? -1 : 1;
      if (x.receive != y.receive) return x.receive < y.receive ? -1 : 1;
      return 0;
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      int k = key(items[static_cast<size_t>(a)], items[static_cast<size_t>(b)]);
      return k != 0 ? k < 0 : dist[static_cast<size_t>(a)] < dist[static_cast<size_t>(b)];
    });
    struct Range {
      size_t begin, end;
      int queue;
      float nearest;
    };
    std::vector<Range> ranges;
    for (size_t i = 0; i < order.size();) {
      size_t j = i + 1;
      const DrawItem& first = items[static_cast<size_t>(order[i])];
      while (j < order.size() && key(first, items[static_cast<size_t>(order[j])]) == 0) ++j;
      ranges.push_back({i, j, first.material->renderQueue, dist[static_cast<size_t>(order[i])]});
      i = j;
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
      return a.queue != b.queue ? a.queue < b.queue : a.nearest < b.nearest;
    });
    std::vector<int> sorted;
    sorted.reserve(order.size());
    for (const Range& r : ranges)
      sorted.insert(sorted.end(), order.begin() + static_cast<long>(r.begin), order.begin() + static_cast<long>(r.end));
    order.swap(sorted);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  if (transparentPass) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  gfx::Shader* current = nullptr;
  const Material* currentMaterial = nullptr;
  GLint uColor = -1, uMetal = -1, uGloss = -1, uEmission = -1, uDiffuse = -1, uSpecular = -1;
  auto perBatch = [&](const DrawItem& d) {
    gfx::Shader* s = LitFor(d);
    if (!s) return false;
    if (s != current) {
      current = s;
      currentMaterial = nullptr;
      s->Use();
      // Uniforms stay with a program: each variant gets the frame's once per pass.
      SetLitUniforms(*s, viewProj, camPos);
      uColor = s->Loc("uColor");
      uMetal = s->Loc("uMetallic");
      uGloss = s->Loc("uGloss");
      uEmission = s->Loc("uEmission");
      uDiffuse = s->Loc("uDiffuse");
      uSpecular = s->Loc("uSpecular");
    }
    if (d.material != currentMaterial) {
      currentMaterial = d.material;
      const Material& m = *d.material;
      glUniform4f(uColor, m.color.r, m.color.g, m.color.b, m.color.a);
      float metal = std::clamp(m.GetFloat("_Metallic", 0), 0.0f, 1.0f);
      float gloss = std::clamp(m.GetFloat("_Glossiness", 0.35f), 0.0f, 1.0f);
      glUniform1f(uMetal, metal);
      glUniform1f(uGloss, gloss);
      glUniform1f(uDiffuse, 1 - metal * 0.8f);
      // Blinn-Phong, normalised so a tighter highlight is brighter at its peak; the
      // shader takes the exponent times log2(e).
      float shininess = std::exp2(gloss * 10 + 1);
      glUniform2f(uSpecular, shininess * 1.442695f, (shininess + 8) / 64);
      Color e = m.GetColor("_EmissionColor", {0, 0, 0, 1});
      glUniform3f(uEmission, e.r, e.g, e.b);
    }
    return true;
  };
  auto same = [transparentPass](const DrawItem& a, const DrawItem& b) {
    return !transparentPass && a.mesh == b.mesh && a.firstIndex == b.firstIndex && a.material == b.material &&
           a.mirrored == b.mirrored && a.receive == b.receive;
  };
  stats.drawCalls += DrawBatched(items, order, instanceData, instanceVbo, same, perBatch, stats.triangles,
                                 [this](int drawn) { HandOver(drawn); });
  glFrontFace(GL_CW);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::Impl::DrawSky(const Mat4& viewProj, Vec3 forward, float fovDeg, float aspect) {
  // The disc is shaded per pixel only when it can be on screen: within the view's
  // half-diagonal plus the disc's own few degrees.
  float halfV = fovDeg * 0.5f * kDeg2Rad;
  float halfDiag = std::atan(std::tan(halfV) * std::sqrt(1 + aspect * aspect));
  bool sunInView = light.sunColor.r + light.sunColor.g + light.sunColor.b > 0 &&
                   Dot(forward, light.toSun) > std::cos(std::min(halfDiag + 0.1f, 3.1f));
  gfx::Shader* s = sky.Get(gfx::Defines({{"FOG", light.fog}, {"SUN", sunInView}}) + FinishDefines());
  if (!s) return;
  s->Use();
  SetFinishUniforms(*s);
  Mat4 inv = gfx::Inverse(viewProj);
  glUniformMatrix4fv(s->Loc("uInvViewProj"), 1, GL_FALSE, inv.m);
  SetColor3(s->Loc("uSkyTop"), light.skyTop);
  SetColor3(s->Loc("uSkyHorizon"), light.skyHorizon);
  SetColor3(s->Loc("uSkyGround"), light.skyGround);
  glUniform3f(s->Loc("uToSun"), light.toSun.x, light.toSun.y, light.toSun.z);
  SetColor3(s->Loc("uSunColor"), light.sunColor);
  SetColor3(s->Loc("uFogColor"), light.fogColor);
  glUniform1f(s->Loc("uFogBlend"), 0.6f);
  // First, straight over the cleared target with no depth test (the cheapest pixels
  // the rasteriser has); the meshes then draw over it.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // Fogged, the sky below the horizon is the fog's colour the target was cleared to
  // (unless the sun's disc sets there): only cells reaching above it are drawn.
  if (light.fog && (!sunInView || light.toSun.y > 0.1f)) {
    auto above = [&](int x, int y) {
      float px = static_cast<float>(x) / kGridX * 2 - 1, py = static_cast<float>(y) / kGridY * 2 - 1;
      Vec3 a = inv.TransformPoint({px, py, -1}), b = inv.TransformPoint({px, py, 1});
      return b.y - a.y > 0;
    };
    std::vector<uint8_t> up((kGridX + 1) * (kGridY + 1));
    for (int y = 0; y <= kGridY; ++y)
      for (int x = 0; x <= kGridX; ++x) up[static_cast<size_t>(y * (kGridX + 1) + x)] = above(x, y);
    auto at = [](int x, int y) { return static_cast<uint16_t>(y * (kGridX + 1) + x); };
    skyCells.clear();
    for (int y = 0; y < kGridY; ++y)
      for (int x = 0; x < kGridX; ++x)
        if (up[at(x, y)] || up[at(x + 1, y)] || up[at(x, y + 1)] || up[at(x + 1, y + 1)])
          skyCells.insert(skyCells.end(),
                          {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    if (!skyCells.empty()) {
      glBindVertexArray(skyVao);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(skyCells.size() * sizeof(uint16_t)),
                   skyCells.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(skyCells.size()), GL_UNSIGNED_SHORT, nullptr);
    }
  } else {
    glBindVertexArray(gridVao);
    glDrawElements(GL_TRIANGLES, gridIndices, GL_UNSIGNED_SHORT, nullptr);
  }
  glBindVertexArray(0);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
}

}  // namespace tolvan
