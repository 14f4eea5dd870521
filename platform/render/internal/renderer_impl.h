#pragma once
// The renderer's inside, shared by its passes (scene_pass, effects_pass, ui_pass,
// renderer.cpp). Not for use outside platform/render.
#include <chrono>
#include <unordered_map>
#include <vector>

#include "platform/render/frame_budget_scale.h"
#include "platform/render/internal/gl.h"
#include "platform/render/internal/gpu_cache.h"
#include "platform/render/internal/shader_variants.h"
#include "platform/render/internal/text.h"
#include "platform/render/mat4.h"
#include "platform/render/renderer.h"
#include "platform/runtime/device.h"
#include "platform/runtime/render_components.h"

namespace tolvan {

class Camera;
class Object;
struct UiElement;

namespace gfx {

struct Plane {
  Vec3 n;
  float d;
};
struct Frustum {
  Plane planes[6];
  bool Sees(Vec3 c, float r) const {
    for (const Plane& p : planes)
      if (Dot(p.n, c) + p.d < -r) return false;
    return true;
  }
};
Frustum FrustumOf(const Mat4& viewProj);

// Lighting of the frame, shared by every camera.
struct FrameLighting {
  Color skyTop, skyHorizon, skyGround, ambSky, ambEquator, ambGround, fogColor;
  float fogStart = 0, fogEnd = 0;
  bool fog = false;
  Vec3 toSun{0.3f, 0.8f, 0.5f};
  Color sunColor{0, 0, 0, 1};
  bool shadows = false;
  Mat4 shadowViewProj;
  struct Point {
    Vec3 pos;
    float range;
    Color color;
  };
  std::vector<Point> points;
};

// One run of a mesh renderer, ready to batch.
struct DrawItem {
  GpuMesh* mesh;
  const Material* material;
  uint32_t firstIndex, indexCount;
  Mat4 model;
  Vec3 center;
  float radius;
  bool mirrored;
  bool cast;
  bool receive;
  bool transparent;
  bool shadowOnly;     // drawn into shadow maps only
  int owner;           // index of the renderer, for counting objects
  const void* source;  // the renderer, which keeps its identity from frame to frame
};

struct UiVertex {
  float x, y, u, v;
  uint8_t color[4];
  float sx, sy, hw, hh;   // position from the rect centre, half size
  float radius, texMode;  // texMode: see UiTexMode
};

}  // namespace gfx

struct Renderer::Impl {
  gfx::GlCaps caps;
  gfx::ShaderClock shaderClock;  // before the sets, which leave it as they end
  gfx::ShaderVariants lit, depth, sky, sprite, bright, blur, composite, ui;
  // A grid of cells over the screen (its points run 0..1), for the sky and the composite.
  static constexpr int kGridX = 32, kGridY = 20;
  GLuint gridVao = 0, gridVbo = 0, gridIbo = 0;
  GLsizei gridIndices = 0;
  // The grid's outer corners as two triangles: a pass with nothing to work out at the
  // grid's points draws those, far fewer edges for the rasteriser to walk.
  GLuint quadVao = 0, quadIbo = 0;
  // The sky's cells this frame: those that reach above the horizon.
  GLuint skyVao = 0, skyIbo = 0;
  std::vector<uint16_t> skyCells;
  GLuint emptyVao = 0, instanceVbo = 0, spriteVao = 0, spriteVbo = 0, uiVao = 0, uiVbo = 0;
  gfx::MeshCache meshes;
  gfx::TextureCache textures;
  gfx::TextSystem text;
  std::string textError;
  gfx::RenderTarget scene, bloomA, bloomB;
  // The scene with its edges softened, at its own size, when it is then stretched.
  gfx::RenderTarget smoothed;
  // The scene is drawn straight into the window when nothing is added after it and it
  // is not stretched: a copy of the window's size less (see Render).
  bool intoWindow = false;
  int sceneW = 1, sceneH = 1;  // of what the scene is drawn into
  void BindSceneTarget() const;
  GLuint shadowTex = 0, shadowFbo = 0;
  int shadowSize = 0;       // wanted by the quality level this frame
  int shadowAllocated = 0;  // size of shadowTex
  // Casters that have not moved for a while are kept in a still layer, drawn again only
  // when that set or the shadow box changes; each frame the map is mended from it where
  // the movers were, and only what moves is drawn.
  // None for maps of kStillLayerBelow texels and more (High's): the copy would cost as
  // much memory as the map, which is what High is short of, not shadow pass time.
  GLuint stillTex = 0, stillFbo = 0;
  static constexpr int kStillLayerBelow = 1536;
  uint64_t stillKey = 0;  // what the still layer holds; 0: nothing yet
  // Texels (x0, y0, x1, y1) the moving casters covered last frame: only there does
  // the map differ from the still layer, so only that is copied back.
  int movedRect[4] = {0, 0, 0, 0};
  struct CasterPose {
    gfx::Mat4 model;
    uint64_t since = 0;  // frame from which it has stood there
    uint64_t seen = 0;
  };
  std::unordered_map<const void*, CasterPose> casterPoses;
  RenderStats stats;
  // The scale the frame budget allows, for levels that let it choose; reset to full size
  // on a change of level.
  FrameBudgetScale budget;
  bool budgetOn = true;
  std::string budgetLevel;
  bool overrideQuality = false;
  QualityLevel overridden;
  uint64_t frame = 0;
  bool passTiming = false;
  std::chrono::steady_clock::time_point passStart;
  // Ends the pass that ran since the last mark (pass timing only).
  void EndPass(RenderPass p);

  // Per frame.
  std::vector<gfx::DrawItem> items;
  std::vector<int> seen;  // per renderer: drawn by some camera this frame
  std::unordered_map<const Object*, gfx::Mat4> worldCache;
  gfx::FrameLighting light;
  std::vector<float> instanceData;
  std::vector<gfx::UiVertex> uiVerts;
  GLuint uiTex = 0;
  gfx::Mat4 uiMvp;

  bool Init(bool es, std::string& error);
  const gfx::Mat4& WorldOf(const Object* o);

  // scene_pass.cpp
  void Collect(World& world);
  void SetupLighting(World& world, const QualityLevel& q, Vec3 focus, Vec3 focusForward);
  void ShadowPass(const QualityLevel& q);
  // The shadow box's casters (indices into items), split into still and moving; the
  // key of what the still layer should hold.
  uint64_t SortCasters(std::vector<int>& still, std::vector<int>& moving);
  // The texels (x0, y0, x1, y1) that `casters` can cover in the shadow map.
  void CoveredTexels(const std::vector<int>& casters, int rect[4]) const;
  void DrawScene(const gfx::Mat4& viewProj, Vec3 camPos, float drawDistance, bool transparentPass);
  void SetLitUniforms(gfx::Shader& s, const gfx::Mat4& viewProj, Vec3 camPos);
  gfx::Shader* LitFor(const gfx::DrawItem& d);  // the lit variant for this draw
  void DrawSky(const gfx::Mat4& viewProj, Vec3 forward, float fovDeg, float aspect);
  bool EnsureShadowMap(int size);

  // effects_pass.cpp
  void DrawParticlesAndTrails(World& world, const gfx::Mat4& view, const gfx::Mat4& viewProj, Vec3 camPos);

  // The scene's depth so far into depthCopyTex, for soft particles, within the pixel
  // rectangle [x0, x1) × [y0, y1) they cover; false when it cannot.
  bool CopySceneDepth(int x0, int y0, int x1, int y1);
  GLuint depthCopyTex = 0, depthCopyFbo = 0;
  int depthCopyW = 0, depthCopyH = 0;
  bool depthCopyOk = false;
  float nearPlane = 0.1f, farPlane = 1000.0f;  // of the camera being drawn

  // ui_pass.cpp
  void DrawScreenUi(World& world, ScreenInfo screen);
  void DrawWorldUi(World& world, const gfx::Mat4& viewProj, ScreenInfo screen);
  void DrawCanvas(const Canvas& canvas, ScreenInfo screen);
  void DrawElement(const UiElement& e);
  void UiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c, GLuint tex,
              const float shape[5], bool alphaTex);
  // The vertices' texture mode (0 picture, 1 alpha atlas, 2 plain colour), flushing
  // the batch first when `tex` needs a texture other than the bound one.
  float UiTexMode(GLuint tex, bool alphaTex);
  void UiPolygon(const std::vector<Vec2>& pts, Vec2 centre, const float rect[4], Color c, GLuint tex, float radius);
  void UiRoundRect(float x, float y, float w, float h, Color c, float radius, GLuint tex = 0);
  void UiFlush();
  std::string overlay;
  void DrawOverlay(ScreenInfo screen);

  // renderer.cpp
  // Counts triangles drawn; on a software rasteriser, every kHandOverTriangles flushes
  // them to its threads, which then work while this thread sets up the next ones.
  static constexpr int kHandOverTriangles = 1500;
  int unflushedTriangles = 0;
  void HandOver(int triangles);
  void PostAndPresent(World& world, ScreenInfo screen);
  // The frame's screen effects; null when none are active.
  PostProcessEffects* effects = nullptr;
  bool bloomAllowed = true;    // by the quality level
  bool edgeSmoothing = false;  // this frame's composite softens the scene's edges
  int maxShine = 3;            // by the quality level
  bool softShadows = false;    // by the quality level
  void FindEffects(World& world);
  bool WantsBloom() const;
  bool WantsVignette() const;
  // A new scene, or the effects switched on or off, draws with a new set of variants:
  // the old set goes before the new one is built, not a second or two after.
  void StartOverOnNewLook(World& world);
  std::string lastLook;  // the finishing defines and active scene of the last frame
  // Tone mapping and grade, applied by each scene shader as it shades: the variant's
  // defines, its uniforms, and the same curve on the CPU for one grey level.
  std::string FinishDefines() const;
  void SetFinishUniforms(gfx::Shader& s) const;
  float Finished(float grey) const;
  Color Finished(Color c) const;
};

}  // namespace tolvan
