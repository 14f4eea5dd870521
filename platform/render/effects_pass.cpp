// Particles (camera-facing sprites) and trails (camera-facing strips), built on the CPU
// each frame from the components' simulated state.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/internal/renderer_impl.h"
#include "platform/runtime/world.h"

namespace tolvan {

using gfx::Mat4;

namespace {

struct SpriteVertex {
  float p[3];
  float uv[2];
  uint8_t c[4];
};
static_assert(sizeof(SpriteVertex) == 24);

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Push(std::vector<SpriteVertex>& out, Vec3 p, float u, float v, Color c) {
  out.push_back({{p.x, p.y, p.z}, {u, v}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}});
}

void Quad(std::vector<SpriteVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud, Color ca,
          Color cb, Color cc, Color cd) {
  Push(out, a, ua.x, ua.y, ca);
  Push(out, b, ub.x, ub.y, cb);
  Push(out, c, uc.x, uc.y, cc);
  Push(out, a, ua.x, ua.y, ca);
  Push(out, c, uc.x, uc.y, cc);
  Push(out, d, ud.x, ud.y, cd);
}

// Below this alpha a sprite adds less than one step of an 8-bit colour.
constexpr float kUnseenAlpha = 1.0f / 255.0f;

// Over this many metres in front of a surface, smoke fades from nothing to full.
constexpr float kSoftParticleRange = 1.5f;

// The corners of an octagon that holds the unit disc, counter-clockwise, and the
// vertices of its six triangles.
constexpr float kOct = 0.41421356f;  // tan(22.5°)
constexpr Vec2 kOctagon[8] = {{1, -kOct}, {1, kOct},   {kOct, 1},   {-kOct, 1},
                              {-1, kOct}, {-1, -kOct}, {-kOct, -1}, {kOct, -1}};
constexpr size_t kOctagonVerts = 18;

struct SortedSprite {
  float dist;
  Vec3 pos;
  float size, spin;
  Color color;
};

// The pixel rectangle {x0, y0, x1, y1} of a `w` × `h` target that the sprites cover,
// a pixel wider each way; the whole target when one reaches the eye.
std::array<int, 4> SpriteRect(const std::vector<SpriteVertex>& verts, const Mat4& viewProj, float nearPlane, int w,
                              int h) {
  float box[4] = {1, 1, -1, -1};  // x0, y0, x1, y1 in clip space
  for (const SpriteVertex& v : verts) {
    float c[4];
    viewProj.Clip({v.p[0], v.p[1], v.p[2]}, c);
    if (c[3] <= nearPlane * 0.5f) return {0, 0, w, h};  // at or behind the eye: it may cover anything
    box[0] = std::min(box[0], c[0] / c[3]);
    box[1] = std::min(box[1], c[1] / c[3]);
    box[2] = std::max(box[2], c[0] / c[3]);
    box[3] = std::max(box[3], c[1] / c[3]);
  }
  auto px = [](float ndc, int size) { return static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * size)); };
  return {px(box[0], w) - 1, px(box[1], h) - 1, px(box[2], w) + 2, px(box[3], h) + 2};
}

}  // namespace

bool Renderer::Impl::CopySceneDepth(int x0, int y0, int x1, int y1) {
  int w = sceneW, h = sceneH;
  if (!depthCopyTex || depthCopyW != w || depthCopyH != h) {
    if (!depthCopyTex) glGenTextures(1, &depthCopyTex);
    if (!depthCopyFbo) glGenFramebuffers(1, &depthCopyFbo);
    glBindTexture(GL_TEXTURE_2D, depthCopyTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, depthCopyFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthCopyTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    depthCopyW = w;
    depthCopyH = h;
    depthCopyOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (!depthCopyOk) {
    BindSceneTarget();
    return false;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, intoWindow ? 0 : scene.drawFbo());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthCopyFbo);
  x0 = std::clamp(x0, 0, w);
  x1 = std::clamp(x1, 0, w);
  y0 = std::clamp(y0, 0, h);
  y1 = std::clamp(y1, 0, h);
  if (x1 > x0 && y1 > y0) glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  BindSceneTarget();
  return glGetError() == GL_NO_ERROR;
}

void Renderer::Impl::DrawParticlesAndTrails(World& world, const Mat4& view, const Mat4& viewProj, Vec3 camPos) {
  Vec3 right{view.at(0, 0), view.at(0, 1), view.at(0, 2)};
  Vec3 up{view.at(1, 0), view.at(1, 1), view.at(1, 2)};
  std::vector<SortedSprite> smoke, glow;
  for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
    if (!ps->enabled() || ps->particleCount() == 0) continue;
    bool local = ps->simulationSpace == ParticleSystem::Space::Local;
    const Mat4& m = WorldOf(ps->objectPtr());
    auto& out = ps->additive ? glow : smoke;
    for (const Particle& p : ps->particles()) {
      float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      Vec3 pos = local ? m.TransformPoint(p.position) : p.position;
      Color c = Mix(ps->startColor, ps->endColor, t);
      c.a *= p.opacity;
      // A puff faded past what 8 bits can show still costs all of its pixels: leave it out.
      if (c.a < kUnseenAlpha) continue;
      float size = p.size + (ps->endSize - p.size) * t;
      out.push_back({Distance(pos, camPos), pos, size, p.spin, c});
    }
  }
  stats.particles = static_cast<int>(smoke.size() + glow.size());
  std::sort(smoke.begin(), smoke.end(), [](const SortedSprite& a, const SortedSprite& b) { return a.dist > b.dist; });

  // Each sprite is an octagon round its disc rather than a square: the square's corners
  // are clear, and on a software rasteriser every pixel drawn is paid for.
  auto sprites = [&](const std::vector<SortedSprite>& list, std::vector<SpriteVertex>& out) {
    out.reserve(out.size() + list.size() * kOctagonVerts);
    for (const SortedSprite& s : list) {
      float h = s.size / 2, cs = std::cos(s.spin), sn = std::sin(s.spin);
      Vec3 r = (right * cs + up * sn) * h, u = (up * cs - right * sn) * h;
      Vec3 corner[8];
      for (int k = 0; k < 8; ++k) corner[k] = s.pos + r * kOctagon[k].x + u * kOctagon[k].y;
      for (int k = 1; k + 1 < 8; ++k) {
        Push(out, corner[0], kOctagon[0].x, kOctagon[0].y, s.color);
        Push(out, corner[k], kOctagon[k].x, kOctagon[k].y, s.color);
        Push(out, corner[k + 1], kOctagon[k + 1].x, kOctagon[k + 1].y, s.color);
      }
    }
  };
  std::vector<SpriteVertex> smokeVerts, glowVerts, trailAlpha, trailAdd;
  sprites(smoke, smokeVerts);
  sprites(glow, glowVerts);

  for (TrailRenderer* tr : world.FindObjectsOfType<TrailRenderer>()) {
    const auto& pts = tr->points();
    if (!tr->enabled() || pts.size() < 2) continue;
    auto& out = tr->additive ? trailAdd : trailAlpha;
    float life = std::max(tr->time, 1e-3f);
    auto edge = [&](size_t i, Vec3& l, Vec3& r, Color& c) {
      Vec3 d = i + 1 < pts.size() ? pts[i + 1].position - pts[i].position : pts[i].position - pts[i - 1].position;
      Vec3 side = Cross(d, camPos - pts[i].position).Normalized();
      float t = std::clamp(pts[i].age / life, 0.0f, 1.0f);
      float w = (tr->width + (tr->endWidth - tr->width) * t) / 2;
      l = pts[i].position - side * w;
      r = pts[i].position + side * w;
      c = Mix(tr->color, tr->endColor, t);
      c.a *= pts[i].opacity;
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec3 l0, r0, l1, r1;
      Color c0, c1;
      edge(i, l0, r0, c0);
      edge(i + 1, l1, r1, c1);
      Quad(out, l0, r0, r1, l1, {0, -1}, {0, 1}, {1, 1}, {1, -1}, c0, c0, c1, c1);
    }
  }
  if (smokeVerts.empty() && glowVerts.empty() && trailAlpha.empty() && trailAdd.empty()) return;

  // Smoke fades where it meets the ground or a wall instead of being cut flat there: the
  // sprites compare their depth with the scene's, read where they are drawn when the
  // context lets them (not multisampled: a pixel would have several) or else from a copy.
  // Glowing sprites fade the same way, so the copy spans both.
  int soft = 0;
  bool anySprite = !smokeVerts.empty() || !glowVerts.empty();
  if (anySprite && caps.depthFetch && (intoWindow || scene.samples() == 0)) {
    soft = 2;
  } else if (anySprite) {
    // Only where the sprites are: a copy of the whole screen's depth costs more than it.
    int w = sceneW, h = sceneH;
    auto a = SpriteRect(smokeVerts, viewProj, nearPlane, w, h), b = SpriteRect(glowVerts, viewProj, nearPlane, w, h);
    soft =
        CopySceneDepth(std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])) ? 1 : 0;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  auto program = [&](bool isStrip, int isSoft) -> gfx::Shader* {
    gfx::Shader* s =
        sprite.Get(gfx::Defines({{"STRIP", isStrip}, {"FOG", light.fog}, {"SOFT", isSoft}}) + FinishDefines());
    if (!s) return nullptr;
    s->Use();
    SetFinishUniforms(*s);
    glUniformMatrix4fv(s->Loc("uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniform3f(s->Loc("uCamPos"), camPos.x, camPos.y, camPos.z);
    glUniform3f(s->Loc("uFogColor"), light.fogColor.r, light.fogColor.g, light.fogColor.b);
    glUniform2f(s->Loc("uFog"), light.fogStart, light.fogEnd);
    if (isSoft) {
      if (isSoft == 1) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, depthCopyTex);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(s->Loc("uDepth"), 2);
      }
      glUniform4f(s->Loc("uSoft"), 1.0f / static_cast<float>(sceneW), 1.0f / static_cast<float>(sceneH), nearPlane,
                  farPlane);
      glUniform1f(s->Loc("uSoftRange"), kSoftParticleRange);
    }
    return s;
  };
  auto draw = [&](const std::vector<SpriteVertex>& v, bool additive, bool isStrip) {
    if (v.empty() || !program(isStrip, isStrip ? 0 : soft)) return;
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(SpriteVertex)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    ++stats.drawCalls;
  };
  draw(trailAlpha, false, true);
  draw(smokeVerts, false, false);
  draw(trailAdd, true, true);
  draw(glowVerts, true, false);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace tolvan
