#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/render/internal/renderer_impl.h"
#include "platform/render/internal/shaders.h"
#include "platform/runtime/world.h"

namespace tolvan {

using gfx::Mat4;

namespace gfx {
Frustum FrustumOf(const Mat4& m) {
  // Gribb–Hartmann: each plane is a sum or difference of the matrix's fourth row and another.
  Frustum f;
  auto row = [&](int r) { return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  auto r3 = row(3);
  int k = 0;
  for (int r = 0; r < 3; ++r)
    for (float s : {1.0f, -1.0f}) {
      auto rr = row(r);
      Vec3 n{r3[0] + s * rr[0], r3[1] + s * rr[1], r3[2] + s * rr[2]};
      float d = r3[3] + s * rr[3];
      float len = n.Length();
      f.planes[k++] = len > 0 ? Plane{n / len, d / len} : Plane{{0, 0, 0}, 1};
    }
  return f;
}
}  // namespace gfx

bool Renderer::Impl::Init(bool es, std::string& error) {
  caps = gfx::QueryCaps(es);
  if (caps.version.empty()) {
    error = "renderer: no current GL context";
    return false;
  }
  lit.Init(&caps, "lit", gfx::shaders::kLitVertex, gfx::shaders::kLitFragment, &shaderClock);
  depth.Init(&caps, "depth", gfx::shaders::kDepthVertex, gfx::shaders::kDepthFragment, &shaderClock);
  sky.Init(&caps, "sky", gfx::shaders::kSkyVertex, gfx::shaders::kSkyFragment, &shaderClock);
  sprite.Init(&caps, "sprite", gfx::shaders::kSpriteVertex, gfx::shaders::kSpriteFragment, &shaderClock);
  bright.Init(&caps, "bright", gfx::shaders::kFullscreenVertex, gfx::shaders::kBrightFragment, &shaderClock);
  blur.Init(&caps, "blur", gfx::shaders::kFullscreenVertex, gfx::shaders::kBlurFragment, &shaderClock);
  composite.Init(&caps, "composite", gfx::shaders::kCompositeVertex, gfx::shaders::kCompositeFragment, &shaderClock);
  ui.Init(&caps, "ui", gfx::shaders::kUiVertex, gfx::shaders::kUiFragment, &shaderClock);
  // Only the UI's program is built now: the first screens are UI, and the rest compile
  // when a frame first needs them. A context that cannot build it fails here.
  if (!ui.Prepare({}, error)) {
    error = "renderer: " + error;
    return false;
  }
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceVbo);
  meshes.SetInstanceBuffer(instanceVbo);

  auto off = [](size_t o) { return reinterpret_cast<const void*>(o); };
  glGenVertexArrays(1, &spriteVao);
  glGenBuffers(1, &spriteVbo);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, off(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 24, off(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, off(20));

  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  constexpr GLsizei kUi = sizeof(gfx::UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kUi, off(offsetof(gfx::UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kUi, off(offsetof(gfx::UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kUi, off(offsetof(gfx::UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kUi, off(offsetof(gfx::UiVertex, sx)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, kUi, off(offsetof(gfx::UiVertex, radius)));
  // The sky's and the composite's grid: kGridX × kGridY cells over the screen.
  {
    std::vector<float> pts;
    for (int y = 0; y <= kGridY; ++y)
      for (int x = 0; x <= kGridX; ++x)
        pts.insert(pts.end(), {static_cast<float>(x) / kGridX, static_cast<float>(y) / kGridY});
    std::vector<uint16_t> idx;
    auto at = [](int x, int y) { return static_cast<uint16_t>(y * (kGridX + 1) + x); };
    for (int y = 0; y < kGridY; ++y)
      for (int x = 0; x < kGridX; ++x)
        idx.insert(idx.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    gridIndices = static_cast<GLsizei>(idx.size());
    glGenBuffers(1, &gridVbo);
    glBindBuffer(GL_ARRAY_BUFFER, gridVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pts.size() * sizeof(float)), pts.data(), GL_STATIC_DRAW);
    // Each way of drawing the grid's points keeps its own index buffer in a vertex array.
    auto gridArray = [this](GLuint& vao, GLuint& ibo) {
      glGenVertexArrays(1, &vao);
      glGenBuffers(1, &ibo);
      glBindVertexArray(vao);
      glBindBuffer(GL_ARRAY_BUFFER, gridVbo);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    };
    gridArray(gridVao, gridIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                 GL_STATIC_DRAW);
    gridArray(skyVao, skyIbo);  // filled each frame with the cells above the horizon
    const uint16_t quad[6] = {at(0, 0), at(kGridX, 0), at(kGridX, kGridY), at(0, 0), at(kGridX, kGridY), at(0, kGridY)};
    gridArray(quadVao, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  }
  glBindVertexArray(0);

  if (!text.Init(textError)) {
    // The scene still draws; labels are skipped and the reason is kept for the log.
  }
  return true;
}

const Mat4& Renderer::Impl::WorldOf(const Object* o) {
  auto it = worldCache.find(o);
  if (it != worldCache.end()) return it->second;
  const Transform& t = o->transform();
  Mat4 local = gfx::FromTRS(t.localPosition, t.localRotation, t.localScale);
  Mat4 w = o->parent() ? WorldOf(o->parent()) * local : local;
  return worldCache.emplace(o, w).first->second;
}

void Renderer::Impl::FindEffects(World& world) {
  effects = world.FindObjectOfType<PostProcessEffects>();
  if (effects && !effects->enabled()) effects = nullptr;
}

bool Renderer::Impl::WantsBloom() const {
  return effects && effects->bloom.enabled && effects->bloom.intensity > 0 && bloomAllowed;
}

bool Renderer::Impl::WantsVignette() const {
  return effects && effects->vignette.enabled && effects->vignette.intensity > 0;
}

void Renderer::Impl::BindSceneTarget() const {
  if (!intoWindow) {
    scene.BindForDrawing();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, sceneW, sceneH);
}

void Renderer::Impl::StartOverOnNewLook(World& world) {
  const Scene* active = world.scenes().GetActiveScene();
  std::string look = FinishDefines() + std::to_string(active ? active->handle : 0);
  if (look == lastLook) return;
  // Nothing is drawn yet this frame: every program goes, and those still wanted are
  // built again as the frame asks for them.
  if (!lastLook.empty()) shaderClock.Evict(shaderClock.frame());
  lastLook = look;
}

namespace {
float Aces(float x) { return std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f); }
}  // namespace

std::string Renderer::Impl::FinishDefines() const {
  return gfx::Defines({{"TONE", effects && effects->toneMapping.enabled}, {"GRADE", effects != nullptr}});
}

void Renderer::Impl::SetFinishUniforms(gfx::Shader& s) const {
  glUniform1f(s.Loc("uExposure"), effects ? effects->toneMapping.exposure : 1);
  glUniform2f(s.Loc("uGrade"), effects ? effects->grading.saturation : 1, effects ? effects->grading.contrast : 1);
}

float Renderer::Impl::Finished(float grey) const { return Finished(Color{grey, grey, grey, 1}).r; }

Color Renderer::Impl::Finished(Color c) const {
  float v[3] = {c.r, c.g, c.b};
  if (effects) {
    if (effects->toneMapping.enabled)
      for (float& x : v) x = Aces(x * effects->toneMapping.exposure);
    float luma = v[0] * 0.299f + v[1] * 0.587f + v[2] * 0.114f;
    for (float& x : v) {
      x = luma + (x - luma) * effects->grading.saturation;
      x = (x - 0.5f) * effects->grading.contrast + 0.5f;
    }
  }
  for (float& x : v) x = std::clamp(x, 0.0f, 1.0f);
  return {v[0], v[1], v[2], c.a};
}

void Renderer::Impl::PostAndPresent(World&, ScreenInfo screen) {
  PostProcessEffects* fx = effects;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao);
  bool bloom = WantsBloom();
  // Bloom is blurry by nature: an eighth of the scene's size (a sixty-fourth of its
  // pixels), 8-bit, stored at half brightness so the sun's glow above white survives.
  GLenum fmt = GL_RGBA8;
  gfx::Shader* brightS = bloom ? bright.Get() : nullptr;
  gfx::Shader* blurS = bloom ? blur.Get() : nullptr;
  if (bloom) {
    int bw = std::max(1, scene.width() / 8), bh = std::max(1, scene.height() / 8);
    bloom = brightS && blurS && bloomA.Ensure(bw, bh, fmt, 0, false) && bloomB.Ensure(bw, bh, fmt, 0, false);
  }
  if (bloom) {
    bloomA.BindForDrawing();
    brightS->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.texture());
    glUniform1i(brightS->Loc("uTex"), 0);
    // The threshold is authored on shaded light; the scene now holds finished colours.
    glUniform1f(brightS->Loc("uThreshold"), Finished(fx->bloom.threshold));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    blurS->Use();
    glUniform1i(blurS->Loc("uTex"), 0);
    // One pass each way; on texels twice the size of a quarter-size target's, a narrower
    // step spreads the glow as far across the screen.
    const float spread = 0.75f;
    bloomB.BindForDrawing();
    glBindTexture(GL_TEXTURE_2D, bloomA.texture());
    glUniform2f(blurS->Loc("uStep"), spread / static_cast<float>(bloomA.width()), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    bloomA.BindForDrawing();
    glBindTexture(GL_TEXTURE_2D, bloomB.texture());
    glUniform2f(blurS->Loc("uStep"), 0, spread / static_cast<float>(bloomA.height()));
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  // A scene smaller than the window has its edges softened at its own size, before the
  // stretch: the filter's taps are paid per scene pixel (a quarter of the window's at
  // half size), and the stretch after it is a plain copy on the rasteriser's fast path.
  GLuint source = scene.texture();
  bool stretched = scene.width() != screen.width || scene.height() != screen.height;
  bool edgeInComposite = edgeSmoothing;
  if (edgeSmoothing && stretched) {
    gfx::Shader* soften = composite.Get(gfx::Defines({{"BLOOM", false}, {"VIGNETTE", false}, {"EDGE", true}}));
    if (soften && smoothed.Ensure(scene.width(), scene.height(), fmt, 0, false)) {
      smoothed.BindForDrawing();
      soften->Use();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, scene.texture());
      glUniform1i(soften->Loc("uScene"), 0);
      glUniform2f(soften->Loc("uTexel"), 1.0f / static_cast<float>(scene.width()),
                  1.0f / static_cast<float>(scene.height()));
      glBindVertexArray(quadVao);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
      glBindVertexArray(emptyVao);
      ++stats.drawCalls;
      source = smoothed.texture();
      edgeInComposite = false;
    }
  } else {
    smoothed.Release();
  }
  bool vignette = WantsVignette();
  gfx::Shader* comp =
      composite.Get(gfx::Defines({{"BLOOM", bloom}, {"VIGNETTE", vignette}, {"EDGE", edgeInComposite}}));
  // The composite reads the scene where it is smaller than the window and stretches it
  // on the way: one pass over the window's pixels, no separate copy.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screen.width, screen.height);
  if (comp) {
    comp->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(comp->Loc("uScene"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloom ? bloomA.texture() : textures.white());
    glUniform1i(comp->Loc("uBloom"), 1);
    glActiveTexture(GL_TEXTURE0);
    glUniform1f(comp->Loc("uBloomIntensity"), fx ? fx->bloom.intensity * 2 : 0);
    glUniform2f(comp->Loc("uTexel"), 1.0f / static_cast<float>(scene.width()),
                1.0f / static_cast<float>(scene.height()));
    glUniform2f(comp->Loc("uVignette"), fx ? fx->vignette.intensity : 0, fx ? fx->vignette.smoothness : 0.5f);
    glUniform1f(comp->Loc("uAspect"),
                static_cast<float>(screen.width) / static_cast<float>(std::max(1, screen.height)));
    if (vignette) {
      glBindVertexArray(gridVao);
      glDrawElements(GL_TRIANGLES, gridIndices, GL_UNSIGNED_SHORT, nullptr);
    } else {
      glBindVertexArray(quadVao);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    glBindVertexArray(emptyVao);
    ++stats.drawCalls;
  }
}

void Renderer::Impl::HandOver(int triangles) {
  if (!caps.softwareRasteriser) return;  // a GPU's driver batches better than a guess here
  unflushedTriangles += triangles;
  if (unflushedTriangles < kHandOverTriangles) return;
  unflushedTriangles = 0;
  glFlush();
}

const char* RenderPassName(RenderPass p) {
  static const char* names[] = {"setup", "shadow", "sky", "opaque", "transparent", "particles", "post", "ui"};
  int i = static_cast<int>(p);
  return i >= 0 && i < static_cast<int>(RenderPass::Count) ? names[i] : "?";
}

void Renderer::Impl::EndPass(RenderPass p) {
  if (!passTiming) return;
  glFinish();
  auto now = std::chrono::steady_clock::now();
  stats.passMs[static_cast<int>(p)] += std::chrono::duration<float, std::milli>(now - passStart).count();
  passStart = now;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(bool es, std::string& error) { return impl_->Init(es, error); }

const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::OverrideQuality(const QualityLevel* q) {
  impl_->overrideQuality = q != nullptr;
  if (q) impl_->overridden = *q;
}
void Renderer::SetPassTiming(bool on) { impl_->passTiming = on; }
void Renderer::MeasuredFrame(double ms) {
  if (impl_->budgetOn) impl_->budget.Frame(static_cast<float>(ms));
}
void Renderer::SetBudgetScale(bool on) {
  if (on && !impl_->budgetOn) impl_->budget.Reset();
  impl_->budgetOn = on;
}
void Renderer::SetOverlay(const std::string& text) { impl_->overlay = text; }

const std::string& Renderer::textError() const { return impl_->textError; }

std::string Renderer::shaderError() const {
  const Impl& I = *impl_;
  for (const gfx::ShaderVariants* v : {&I.lit, &I.depth, &I.sky, &I.sprite, &I.bright, &I.blur, &I.composite, &I.ui})
    if (!v->error().empty()) return v->error();
  return {};
}

void Renderer::Render(World& world, ScreenInfo screen) {
  Impl& I = *impl_;
  screen.width = std::max(1, screen.width);
  screen.height = std::max(1, screen.height);
  I.stats = {};
  ++I.frame;
  I.shaderClock.BeginFrame(std::chrono::steady_clock::now());
  if (I.passTiming) {
    glFinish();
    I.passStart = std::chrono::steady_clock::now();
  }
  const QualityLevel& q = I.overrideQuality ? I.overridden : world.device().currentQuality();
  I.worldCache.clear();
  I.Collect(world);
  I.FindEffects(world);
  I.StartOverOnNewLook(world);
  I.bloomAllowed = q.bloom;
  I.maxShine = q.maxShine;
  I.softShadows = q.softShadows;
  I.stats.postProcessing = I.effects != nullptr;

  // 8-bit: the scene's colours are finished as they are shaded (see FinishFor), and
  // the software rasteriser reads and writes 8-bit pixels on its fast paths.
  GLenum fmt = GL_RGBA8;
  int samples = I.caps.SamplesFor(fmt, q.msaaSamples);
  // Single-sampled, with no glow or vignette to add after it, a scene of the window's
  // size goes straight into the window, which then needs a depth buffer. Its smoke reads
  // the window's depth where it is drawn, so this needs depth fetch too.
  // Edges are smoothed after the scene, from a copy of it, where it is not multisampled.
  I.edgeSmoothing = q.edgeSmoothing && samples == 0;
  bool direct = !I.WantsBloom() && !I.WantsVignette() && !I.edgeSmoothing && samples == 0 && I.caps.depthFetch &&
                I.caps.windowDepth;
  float scale = direct && q.fullSizeWhenPlain ? 1.0f : std::clamp(q.renderScale, 0.1f, 2.0f);
  if (q.name != I.budgetLevel) {
    I.budget.Reset();
    I.budgetLevel = q.name;
  }
  if (I.budgetOn && q.budgetScale) scale = std::min(scale, I.budget.scale());
  int rw = std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.width) * scale)));
  int rh = std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.height) * scale)));
  I.intoWindow = direct && rw == screen.width && rh == screen.height;
  if (I.intoWindow)
    I.scene.Release();
  else if (!I.scene.Ensure(rw, rh, fmt, samples, true))
    I.scene.Ensure(rw, rh, fmt, 0, true);
  I.sceneW = rw;
  I.sceneH = rh;
  I.stats.renderWidth = rw;
  I.stats.renderHeight = rh;
  I.stats.renderScale = static_cast<float>(rw) / static_cast<float>(screen.width);
  I.stats.msaaSamples = I.intoWindow ? 0 : I.scene.samples();
  I.stats.intoWindow = I.intoWindow;
  I.stats.edgeSmoothing = I.edgeSmoothing;

  std::vector<Camera*> cams;
  for (Camera* c : world.FindObjectsOfType<Camera>())
    if (c->enabled()) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  I.stats.cameras = static_cast<int>(cams.size());

  Camera* focus = Camera::Main(world);
  Vec3 focusPos, focusFwd{0, 0, 1};
  if (focus) {
    const Mat4& m = I.WorldOf(focus->objectPtr());
    focusPos = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    focusFwd = m.TransformDir({0, 0, 1}).Normalized();
  }
  I.SetupLighting(world, q, focusPos, focusFwd);
  I.EndPass(RenderPass::Setup);
  I.ShadowPass(q);
  I.EndPass(RenderPass::Shadow);

  I.BindSceneTarget();
  glDepthMask(GL_TRUE);
  glClearColor(0.02f, 0.02f, 0.03f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  float aspect = static_cast<float>(rw) / static_cast<float>(rh);
  for (Camera* c : cams) {
    const Mat4& m = I.WorldOf(c->objectPtr());
    Vec3 pos{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    Vec3 fwd = m.TransformDir({0, 0, 1}).Normalized(), up = m.TransformDir({0, 1, 0}).Normalized();
    float nearP = std::max(0.01f, c->nearClipPlane);
    float farP = std::max(nearP + 0.1f, c->farClipPlane);
    Mat4 view = gfx::LookTo(pos, fwd, up);
    Mat4 vp = gfx::Perspective(std::clamp(c->fieldOfView, 1.0f, 179.0f), aspect, nearP, farP) * view;
    glDepthMask(GL_TRUE);
    if (c->clearFlags == Camera::Clear::SolidColor) {
      glClearColor(c->backgroundColor.r, c->backgroundColor.g, c->backgroundColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (c->clearFlags == Camera::Clear::Sky && I.light.fog) {
      // Below the horizon a fogged sky is the fog's colour: cleared to it, the sky
      // pass then leaves those cells out.
      Color f = I.Finished(I.light.fogColor);
      glClearColor(f.r, f.g, f.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    I.nearPlane = nearP;
    I.farPlane = farP;
    if (c->clearFlags == Camera::Clear::Sky) {
      I.DrawSky(vp, fwd, std::clamp(c->fieldOfView, 1.0f, 179.0f), aspect);
      I.HandOver(Impl::kHandOverTriangles);  // the sky's pixels are rasterised while the meshes are set up
    }
    I.EndPass(RenderPass::Sky);
    I.DrawScene(vp, pos, q.drawDistance, false);
    I.EndPass(RenderPass::Opaque);
    I.DrawScene(vp, pos, q.drawDistance, true);
    I.EndPass(RenderPass::Transparent);
    I.DrawParticlesAndTrails(world, view, vp, pos);
    I.DrawWorldUi(world, vp, screen);
    I.EndPass(RenderPass::Particles);
  }
  for (int s : I.seen) I.stats.objectsDrawn += s;
  I.stats.objectsCulled = static_cast<int>(I.seen.size()) - I.stats.objectsDrawn;
  if (!I.intoWindow) {
    I.scene.Resolve();
    I.PostAndPresent(world, screen);
    I.HandOver(Impl::kHandOverTriangles);  // the composite is rasterised while the UI is set up
  }
  I.EndPass(RenderPass::Post);
  I.DrawScreenUi(world, screen);
  I.DrawOverlay(screen);
  I.text.EndFrame();
  I.EndPass(RenderPass::Ui);
  if (I.frame % 120 == 0) {
    I.meshes.Sweep();
    I.textures.Sweep();
  }
}

bool Renderer::ReadPixels(ScreenInfo screen, std::vector<uint8_t>& rgba) const {
  int w = std::max(1, screen.width), h = std::max(1, screen.height);
  std::vector<uint8_t> raw(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(raw.size());
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row, raw.data() + static_cast<size_t>(h - 1 - y) * row, row);
  return true;
}

}  // namespace tolvan
