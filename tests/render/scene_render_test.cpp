// Smoke tests of the 3D picture: what the camera sees, sun shadows, materials,
// effects, the post-processing chain and the quality levels, checked on pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/geometry/mesh_builder.h"
#include "platform/render/internal/gl.h"
#include "platform/render/mat4.h"
#include "platform/runtime/render_components.h"
#include "tests/render/render_fixture.h"

namespace tolvan {
namespace {

using testing::Near;
using testing::RenderEnv;
using testing::Shot;

// Camera looking at the origin from the south, a plain background.
struct Stage {
  World w;
  Object* cam;
  Object* sun;
  explicit Stage(bool skyBackground = false) {
    cam = &w.CreateObject("Camera");
    cam->transform().localPosition = {0, 6, -12};
    cam->transform().localRotation = Quat::Euler(25, 0, 0);
    auto& c = cam->AddComponent<Camera>();
    c.isMain = true;
    if (!skyBackground) {
      c.clearFlags = Camera::Clear::SolidColor;
      c.backgroundColor = {0, 0, 0, 1};
    }
    sun = &w.CreateObject("Sun");
    sun->transform().localRotation = Quat::Euler(60, 30, 0);
    sun->AddComponent<Light>();
    auto& sl = w.CreateObject("Lighting").AddComponent<SceneLighting>();
    sl.fog = false;
  }
  Object& Box(const char* name, Vec3 pos, Vec3 size, Color color, const char* material = nullptr) {
    MeshBuilder b(name);
    b.AddBox({0, 0, 0}, size);
    auto mat = w.assets().GetMaterial(material ? material : name);
    mat->color = color;
    Object& o = w.CreateObject(name);
    o.transform().localPosition = pos;
    o.AddComponent<MeshRenderer>(b.Build(), mat);
    return o;
  }
  // Where a world point lands on the screen (pixels from the top-left).
  std::pair<int, int> Pixel(Vec3 p, const Shot& s) const {
    const Camera& c = *cam->GetComponent<Camera>();
    Transform& t = cam->transform();
    gfx::Mat4 vp = gfx::Perspective(c.fieldOfView, static_cast<float>(s.width) / static_cast<float>(s.height),
                                    c.nearClipPlane, c.farClipPlane) *
                   gfx::LookTo(t.position(), t.forward(), t.up());
    float clip[4];
    vp.Clip(p, clip);
    float x = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(s.width);
    float y = (1 - (clip[1] / clip[3] * 0.5f + 0.5f)) * static_cast<float>(s.height);
    return {static_cast<int>(x), static_cast<int>(y)};
  }
};

int Luma(Shot::Px p) { return (p.r * 30 + p.g * 59 + p.b * 11) / 100; }

TEST(SceneRender, ObjectColourShowsWhereTheCameraSeesIt) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  st.Box("RedBox", {0, 1, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  Shot s = RenderEnv::Draw(st.w);
  auto [x, y] = st.Pixel({0, 1, 0}, s);
  Shot::Px c = s.at(x, y);
  EXPECT_GT(c.r, 100);
  EXPECT_GT(c.r, c.g + 60);
  EXPECT_GT(c.r, c.b + 60);
  // Away from the box the background shows.
  EXPECT_TRUE(Near(s.at(5, 5), 0, 0, 0, 3));
  if (HasFailure()) s.Save("scene");
}

// Scenery marked to be released is drawn from the GPU's copy once uploaded: its arrays are
// freed, it looks the same frame after frame, and a mesh not so marked keeps its arrays.
TEST(SceneRender, AReleasedMeshIsFreedOnceUploadedAndStillDrawn) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  const MeshRef released =
      st.Box("Released", {-2, 1, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1}).GetComponent<MeshRenderer>()->mesh;
  const MeshRef kept = st.Box("Kept", {2, 1, 0}, {2, 2, 2}, {0.1f, 0.9f, 0.1f, 1}).GetComponent<MeshRenderer>()->mesh;
  released->releaseAfterUpload = true;
  Shot first = RenderEnv::Draw(st.w);
  EXPECT_TRUE(released->positions.empty() && released->indices.empty() && released->normals.empty());
  EXPECT_FALSE(kept->positions.empty());
  EXPECT_LT(released->boundsMin.x, released->boundsMax.x);  // bounds stay for culling
  Shot later = RenderEnv::Draw(st.w, 3);
  auto [x, y] = st.Pixel({-2, 1, 0}, later);
  EXPECT_GT(later.at(x, y).r, later.at(x, y).g + 60);
  EXPECT_LT(first.Difference(later), 0.5);
  if (HasFailure()) later.Save("released");
}

TEST(SceneRender, SunShadowDarkensTheGroundBehindABox) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  st.Box("Ground", {0, -0.5f, 0}, {60, 1, 60}, {0.9f, 0.9f, 0.9f, 1});
  st.Box("Tower", {0, 2, 0}, {1, 4, 1}, {0.3f, 0.5f, 0.9f, 1});
  st.sun->transform().localRotation = Quat::Euler(45, 90, 0);  // shining east and down: the shadow falls east
  Shot s = RenderEnv::Draw(st.w);
  auto [sx, sy] = st.Pixel({2.5f, 0, 0}, s);      // in the shadow
  auto [lx, ly] = st.Pixel({2.5f, 0, -2.5f}, s);  // in front of it, lit
  int shaded = Luma(s.at(sx, sy)), lit = Luma(s.at(lx, ly));
  EXPECT_LT(shaded + 40, lit) << "shadow " << shaded << " lit " << lit;
  st.sun->GetComponent<Light>()->shadows = false;
  Shot flat = RenderEnv::Draw(st.w);
  EXPECT_NEAR(Luma(flat.at(sx, sy)), Luma(flat.at(lx, ly)), 12);
  if (HasFailure()) {
    s.Save("shadow");
    flat.Save("noshadow");
  }
}

// Across a shadow's edge the ground passes from lit to shaded over more pixels when the
// level softens its shadows; deep in the shadow and out in the light it reads the same.
TEST(SceneRender, SoftShadowsWidenTheEdgeAndKeepTheShadow) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  st.Box("Ground", {0, -0.5f, 0}, {60, 1, 60}, {0.9f, 0.9f, 0.9f, 1});
  st.Box("Wall", {0, 2, 0}, {0.5f, 4, 8}, {0.3f, 0.5f, 0.9f, 1});
  st.sun->transform().localRotation = Quat::Euler(45, 90, 0);  // the shadow falls east
  // A coarse map over a wide box, so the edge spans a few pixels either way.
  QualityLevel q = st.w.device().qualityLevels()[1];
  q.shadowMapSize = 512;
  q.shadowDistance = 60;
  auto draw = [&](bool soft) {
    q.softShadows = soft;
    RenderEnv::renderer().OverrideQuality(&q);
    return RenderEnv::Draw(st.w);
  };
  Shot hard = draw(false), soft = draw(true);
  RenderEnv::renderer().OverrideQuality(nullptr);
  // Along a row through the shadow's far edge, how many pixels sit between the two.
  auto [x0, y] = st.Pixel({1.5f, 0, -1}, hard);
  auto [x1, y1] = st.Pixel({9, 0, -1}, hard);
  (void)y1;
  auto between = [&](const Shot& s) {
    int lo = Luma(s.at(x0, y)), hi = Luma(s.at(x1, y)), n = 0;
    for (int x = x0; x < x1; ++x) {
      int l = Luma(s.at(x, y));
      n += l > lo + (hi - lo) / 8 && l < hi - (hi - lo) / 8;
    }
    return n;
  };
  EXPECT_GT(between(soft), between(hard)) << "hard " << between(hard) << ", soft " << between(soft);
  EXPECT_NEAR(Luma(soft.at(x0, y)), Luma(hard.at(x0, y)), 6);
  EXPECT_NEAR(Luma(soft.at(x1, y)), Luma(hard.at(x1, y)), 6);
  if (HasFailure()) {
    hard.Save("shadow_hard");
    soft.Save("shadow_soft");
  }
}

TEST(SceneRender, StillCastersStayInTheShadowMapAndMovingOnesAreDrawnEachFrame) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  st.Box("Ground", {0, -0.5f, 0}, {60, 1, 60}, {0.9f, 0.9f, 0.9f, 1});
  Object& tower = st.Box("Tower", {0, 2, 0}, {1, 4, 1}, {0.3f, 0.5f, 0.9f, 1});
  st.sun->transform().localRotation = Quat::Euler(45, 90, 0);  // the shadow falls east
  for (int i = 0; i < 40; ++i) RenderEnv::Draw(st.w);
  Shot s = RenderEnv::Draw(st.w);
  EXPECT_EQ(RenderEnv::renderer().stats().shadowCastersDrawn, 0) << "nothing moved: the still layer serves";
  EXPECT_EQ(RenderEnv::renderer().stats().shadowCasters, 2);
  auto [ox, oy] = st.Pixel({2.5f, 0, 0}, s);    // the tower's shadow
  auto [nx, ny] = st.Pixel({2.5f, 0, -6}, s);   // where it falls once the tower moves
  auto [lx, ly] = st.Pixel({-2.5f, 0, -3}, s);  // always lit
  EXPECT_LT(Luma(s.at(ox, oy)) + 40, Luma(s.at(lx, ly)));
  EXPECT_NEAR(Luma(s.at(nx, ny)), Luma(s.at(lx, ly)), 12);
  // A camera creeping toward the sun moves the shadow box only in steps: the layer holds.
  int redrawn = 0;
  for (int i = 0; i < 10; ++i) {
    st.cam->transform().localPosition += Vec3{-0.1f, 0, 0};
    RenderEnv::Draw(st.w);
    redrawn += RenderEnv::renderer().stats().shadowCastersDrawn > 0;
  }
  EXPECT_LE(redrawn, 1);
  st.cam->transform().localPosition = {0, 6, -12};
  RenderEnv::Draw(st.w);
  tower.transform().localPosition = {0, 2, -6};
  RenderEnv::Draw(st.w);  // the still layer is drawn again, without the tower
  Shot moved = RenderEnv::Draw(st.w);
  EXPECT_EQ(RenderEnv::renderer().stats().shadowCastersDrawn, 1) << "the moving tower, drawn over the still layer";
  EXPECT_LT(Luma(moved.at(nx, ny)) + 40, Luma(moved.at(lx, ly))) << "the shadow follows the tower";
  EXPECT_NEAR(Luma(moved.at(ox, oy)), Luma(moved.at(lx, ly)), 12) << "and is gone from where it stood";
  // Moving on while it moves: only where it was last frame is copied back from the layer.
  tower.transform().localPosition = {0, 2, 4};
  Shot again = RenderEnv::Draw(st.w);
  auto [fx, fy] = st.Pixel({2.5f, 0, 4}, again);
  EXPECT_LT(Luma(again.at(fx, fy)) + 40, Luma(again.at(lx, ly)));
  EXPECT_NEAR(Luma(again.at(nx, ny)), Luma(again.at(lx, ly)), 12) << "no shadow left behind";
  if (HasFailure()) {
    s.Save("still");
    moved.Save("moved");
    again.Save("again");
  }
}

TEST(SceneRender, PostProcessingChangesThePictureOnlyWhileItsObjectIsActive) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st(/*skyBackground=*/true);
  st.Box("Ground", {0, -0.5f, 0}, {60, 1, 60}, {0.45f, 0.6f, 0.35f, 1});
  Object& lamp = st.Box("Lamp", {0, 1, 0}, {1, 1, 1}, {0.2f, 0.2f, 0.2f, 1});
  lamp.GetComponent<MeshRenderer>()->material->SetColor("_EmissionColor", {3, 2.5f, 1.5f, 1});
  Object& fx = st.w.CreateObject("PostProcessing");
  fx.AddComponent<PostProcessEffects>();
  fx.SetActive(false);
  Shot off = RenderEnv::Draw(st.w);
  fx.SetActive(true);
  Shot on = RenderEnv::Draw(st.w);
  EXPECT_TRUE(RenderEnv::renderer().stats().postProcessing);
  EXPECT_GT(on.Difference(off), 3.0);
  // Vignette: the corners darken against the centre.
  auto corner = [](const Shot& s) { return Luma(s.at(2, s.height - 3)); };
  EXPECT_LT(corner(on), corner(off) - 10);
  // Bloom: the glow spills past the lamp's edge onto the ground beside it.
  auto [lx, ly] = st.Pixel({0.9f, 0.6f, -0.5f}, on);
  EXPECT_GT(Luma(on.at(lx, ly)), Luma(off.at(lx, ly)) + 10);
  fx.SetActive(false);
  EXPECT_LT(RenderEnv::Draw(st.w).Difference(off), 0.5) << "switched off again, the plain picture is back";
  if (HasFailure()) {
    off.Save("off");
    on.Save("on");
  }
}

// Two slabs in the very same place: the one drawn later wins the depth tie, so the
// picture shows which queue went last.
TEST(SceneRender, OpaqueDrawsGoInTheirMaterialsQueueOrder) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  st.Box("Red", {0, 0, 0}, {6, 0.2f, 6}, {0.9f, 0.1f, 0.1f, 1});
  st.Box("Green", {0, 0, 0}, {6, 0.2f, 6}, {0.1f, 0.9f, 0.1f, 1});
  auto red = st.w.assets().GetMaterial("Red"), green = st.w.assets().GetMaterial("Green");
  for (bool redLast : {true, false}) {
    red->renderQueue = Material::kGeometryQueue + (redLast ? 50 : 0);
    green->renderQueue = Material::kGeometryQueue + (redLast ? 0 : 50);
    Shot s = RenderEnv::Draw(st.w);
    auto [x, y] = st.Pixel({0, 0.1f, 0}, s);
    Shot::Px p = s.at(x, y);
    EXPECT_EQ(p.r > p.g, redLast) << "pixel " << p.r << "," << p.g << "," << p.b;
  }
}

TEST(SceneRender, QualityLevelsChangeRealCosts) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  st.Box("Near", {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
  st.Box("Far", {0, 1, 500}, {4, 4, 4}, {1, 1, 1, 1});  // 512 m from the camera
  ScreenInfo screen = RenderEnv::window().screen();
  const auto& levels = st.w.device().qualityLevels();
  int previousSamples = 0, previousShadow = 0;
  for (int q = 0; q < static_cast<int>(levels.size()); ++q) {
    st.w.device().SetQualityLevel(q);
    RenderEnv::Draw(st.w);
    const RenderStats& r = RenderEnv::renderer().stats();
    const QualityLevel& l = levels[static_cast<size_t>(q)];
    // Nothing follows this scene's picture: levels that draw such a one at full size do,
    // where the context can take it straight into the window.
    gfx::GlCaps caps = gfx::QueryCaps(RenderEnv::window().es());
    bool fullSize = l.fullSizeWhenPlain && r.msaaSamples == 0 && caps.depthFetch && caps.windowDepth;
    EXPECT_NEAR(r.renderWidth, screen.width * (fullSize ? 1.0f : l.renderScale), 1) << l.name;
    EXPECT_EQ(r.shadowMapSize, l.shadowMapSize) << l.name;
    EXPECT_EQ(r.msaaSamples > 1, l.msaaSamples > 1) << l.name;
    EXPECT_EQ(r.objectsDrawn, l.drawDistance > 520 ? 2 : 1) << l.name << ": draw distance " << l.drawDistance;
    // Each level costs more than the one below it: no fewer pixels or samples of each,
    // and a larger shadow map (Low has none).
    int samplesDrawn = r.renderWidth * r.renderHeight * std::max(1, r.msaaSamples);
    EXPECT_GE(samplesDrawn, previousSamples);
    if (q > 0) {
      EXPECT_GT(r.shadowMapSize, previousShadow) << l.name;
    }
    EXPECT_EQ(r.edgeSmoothing, l.edgeSmoothing && r.msaaSamples == 0) << l.name;
    previousSamples = samplesDrawn;
    previousShadow = r.shadowMapSize;
  }
  // With a vignette to add, the picture is drawn at the level's scale and stretched.
  st.w.CreateObject("Post").AddComponent<PostProcessEffects>().bloom.enabled = false;
  st.w.device().SetQualityLevel(1);
  RenderEnv::Draw(st.w);
  EXPECT_NEAR(RenderEnv::renderer().stats().renderWidth, screen.width * levels[1].renderScale, 1);
  EXPECT_FALSE(RenderEnv::renderer().stats().intoWindow);
}

// Drivers round a sample count up to one they have (the software rasteriser has only
// 4): asking for 2 must not pay for 4, and the stats say what the target really holds.
TEST(SceneRender, MultisamplingGetsNoMoreSamplesThanAskedAndReportsWhatItGot) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  st.Box("Box", {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
  QualityLevel q = st.w.device().qualityLevels()[1];
  for (int asked : {0, 2, 4, 64}) {
    q.msaaSamples = asked;
    RenderEnv::renderer().OverrideQuality(&q);
    RenderEnv::Draw(st.w);
    int got = RenderEnv::renderer().stats().msaaSamples;
    EXPECT_LE(got, std::max(asked, 0)) << "asked " << asked;
    EXPECT_NE(got, 1) << "one sample is no multisampling: reported as 0";
  }
  RenderEnv::renderer().OverrideQuality(nullptr);
}

// A slanted white edge on black: without multisampling its steps are bare (nearly every
// pixel black or white); smoothed, the pixels along it take grey steps between. A scene
// drawn smaller is smoothed at its own size before the stretch, which must not undo it.
TEST(SceneRender, EdgeSmoothingSoftensStepsAndLeavesFlatAreasAlone) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  Object& box = st.Box("Slab", {0, 1, 2}, {4, 4, 0.2f}, {1, 1, 1, 1});
  box.transform().localRotation = Quat::Euler(0, 0, 20);
  st.sun->GetComponent<Light>()->shadows = false;
  QualityLevel q = st.w.device().qualityLevels()[1];
  q.msaaSamples = 0;
  q.budgetScale = false;
  q.fullSizeWhenPlain = false;  // both pictures at the same size
  auto greys = [](const Shot& s) {
    int n = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        int l = Luma(s.at(x, y));
        n += l > 24 && l < 160;
      }
    return n;
  };
  // At half size the edge crosses half as many scene pixels, so fewer turn grey.
  for (auto [scale, moreGreys] : {std::pair{1.0f, 200}, std::pair{0.5f, 80}}) {
    SCOPED_TRACE(scale);
    q.renderScale = scale;
    q.edgeSmoothing = false;
    RenderEnv::renderer().OverrideQuality(&q);
    Shot hard = RenderEnv::Draw(st.w);
    EXPECT_FALSE(RenderEnv::renderer().stats().edgeSmoothing);
    EXPECT_FLOAT_EQ(RenderEnv::renderer().stats().renderScale, scale);
    q.edgeSmoothing = true;
    RenderEnv::renderer().OverrideQuality(&q);
    Shot soft = RenderEnv::Draw(st.w);
    EXPECT_TRUE(RenderEnv::renderer().stats().edgeSmoothing);
    EXPECT_FLOAT_EQ(RenderEnv::renderer().stats().renderScale, scale);
    RenderEnv::renderer().OverrideQuality(nullptr);
    EXPECT_GT(greys(soft), greys(hard) + moreGreys) << "hard " << greys(hard) << ", smoothed " << greys(soft);
    // Inside the slab and on the background nothing moves.
    auto [cx, cy] = st.Pixel({0, 1, 2}, hard);
    for (auto [x, y] : {std::pair{cx, cy}, std::pair{2, 2}}) {
      Shot::Px h = hard.at(x, y);
      EXPECT_TRUE(Near(soft.at(x, y), h.r, h.g, h.b, 2)) << x << "," << y;
    }
    if (HasFailure()) {
      hard.Save("edges_hard");
      soft.Save("edges_smoothed");
      break;
    }
  }
}

// Chrome on dark paint mirrors the sky: bright, not the near-black of its paint.
TEST(SceneRender, ChromeOnDarkPaintMirrorsTheSky) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st(/*skyBackground=*/true);
  st.Box("Body", {0, 1, 0}, {3, 2, 3}, {0.08f, 0.08f, 0.09f, 1}, "Chrome");
  auto mat = st.w.assets().GetMaterial("Chrome");
  auto [px, py] = st.Pixel({0, 2, -0.5f}, RenderEnv::Draw(st.w));  // the top face, seen from above
  mat->SetFloat("_Metallic", 0);
  mat->SetFloat("_Glossiness", 0.1f);
  Shot matte = RenderEnv::Draw(st.w);
  mat->SetFloat("_Metallic", 1);
  mat->SetFloat("_Glossiness", 0.98f);
  Shot chrome = RenderEnv::Draw(st.w);
  EXPECT_GT(Luma(chrome.at(px, py)), Luma(matte.at(px, py)) + 60)
      << "chrome " << Luma(chrome.at(px, py)) << ", matte " << Luma(matte.at(px, py));
  if (HasFailure()) {
    matte.Save("dark_matte");
    chrome.Save("dark_chrome");
  }
}

TEST(SceneRender, MaterialPropertiesAndRepaintShow) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  Object& car = st.Box("Body", {0, 1, 0}, {2, 2, 2}, {0.7f, 0.1f, 0.1f, 1}, "CarPaint");
  auto [x, y] = st.Pixel({0, 1, -1}, RenderEnv::Draw(st.w));
  auto paint = st.w.assets().GetMaterial("CarPaint");
  Shot plain = RenderEnv::Draw(st.w);
  // The garage repaints the shared material: the next frame shows the new colour.
  paint->color = {0.1f, 0.2f, 0.8f, 1};
  Shot blue = RenderEnv::Draw(st.w);
  EXPECT_GT(blue.at(x, y).b, blue.at(x, y).r + 40);
  paint->color = {0.7f, 0.1f, 0.1f, 1};
  paint->SetColor("_EmissionColor", {0.6f, 0.6f, 0.6f, 1});
  Shot glowing = RenderEnv::Draw(st.w);
  EXPECT_GT(Luma(glowing.at(x, y)), Luma(plain.at(x, y)) + 40);
  paint->SetColor("_EmissionColor", {0, 0, 0, 1});
  paint->SetFloat("_Metallic", 1);
  paint->SetFloat("_Glossiness", 1);
  Shot chrome = RenderEnv::Draw(st.w);
  // Red chrome facing a bright sky can come out as bright as red paint in the sun at
  // one pixel; over the body, where it mirrors sky and ground, the finish shows.
  int changed = 0;
  for (int dy = -60; dy <= 20; ++dy)
    for (int dx = -40; dx <= 40; ++dx) {
      Shot::Px a = chrome.at(x + dx, y + dy), b = plain.at(x + dx, y + dy);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40;
    }
  EXPECT_GT(changed, 400) << "finish values change the look";
  (void)car;
}

TEST(SceneRender, EditedMeshIsUploadedAgainWhenItsVersionMoves) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  Object& o = st.Box("Box", {0, 1, 0}, {2, 2, 2}, {1, 1, 1, 1});
  MeshRef mesh = o.GetComponent<MeshRenderer>()->mesh;
  Shot before = RenderEnv::Draw(st.w);
  auto [x, y] = st.Pixel({0, 1, -1}, before);
  for (Color& c : mesh->colors) c = {0, 1, 0, 1};
  ++mesh->version;
  Shot after = RenderEnv::Draw(st.w);
  EXPECT_GT(after.at(x, y).g, after.at(x, y).r + 60);
  EXPECT_GT(before.at(x, y).r, 100);
}

TEST(SceneRender, ParticlesAndTrailsAreDrawn) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  Shot empty = RenderEnv::Draw(st.w);
  Object& smoke = st.w.CreateObject("TyreSmoke");
  smoke.transform().localPosition = {-2, 1, 0};
  auto& ps = smoke.AddComponent<ParticleSystem>();
  ps.playOnAwake = false;
  ps.burst = 40;
  ps.startSpeed = 0.5f;
  ps.startColor = {1, 1, 1, 1};
  ps.Play();
  Object& flame = st.w.CreateObject("NitroTrail");
  auto& trail = flame.AddComponent<TrailRenderer>();
  trail.color = {0.3f, 0.8f, 1, 1};
  trail.width = 0.5f;
  trail.time = 5;
  for (int i = 0; i <= 20; ++i) {  // sweep it from x = 1 to x = 4
    flame.transform().localPosition = {1 + 0.15f * static_cast<float>(i), 1, 0};
    st.w.Frame(1.0f / 60);
  }
  Shot s = RenderEnv::Draw(st.w);
  auto [sx, sy] = st.Pixel({-2, 1, 0}, s);
  auto [tx, ty] = st.Pixel({2.5f, 1, 0}, s);
  EXPECT_GT(Luma(s.at(sx, sy)), Luma(empty.at(sx, sy)) + 60) << "smoke";
  Shot::Px t = s.at(tx, ty);
  EXPECT_GT(t.b, 120) << "trail";
  EXPECT_GT(t.b, t.r);
  if (HasFailure()) s.Save("effects");
}

// With nothing to add after it and no stretch, the scene is drawn straight into the
// window: the picture is the one the composite gives.
TEST(SceneRender, TheSceneDrawnStraightIntoTheWindowLooksAsComposited) {
  TOLVAN_REQUIRE_DISPLAY();
  gfx::GlCaps caps = gfx::QueryCaps(RenderEnv::window().es());
  if (!caps.depthFetch || !caps.windowDepth) GTEST_SKIP() << "the context cannot take the scene into the window";
  Stage st(/*skyBackground=*/true);
  st.Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, {0.4f, 0.5f, 0.3f, 1});
  st.Box("Crate", {1, 1, 2}, {2, 2, 2}, {0.8f, 0.3f, 0.2f, 1});
  auto& fx = st.w.CreateObject("Post").AddComponent<PostProcessEffects>();
  fx.bloom.enabled = false;
  fx.vignette.enabled = false;
  // The composited picture at the same size, so the two can be held side by side.
  QualityLevel level = st.w.device().currentQuality();
  level.renderScale = 1;
  RenderEnv::renderer().OverrideQuality(&level);
  Shot direct = RenderEnv::Draw(st.w);
  EXPECT_TRUE(RenderEnv::renderer().stats().intoWindow);
  fx.vignette.intensity = 1e-3f;  // too faint to see, but it needs the composite
  fx.vignette.enabled = true;
  Shot composited = RenderEnv::Draw(st.w);
  EXPECT_FALSE(RenderEnv::renderer().stats().intoWindow);
  EXPECT_LT(direct.Difference(composited), 0.5);
  RenderEnv::renderer().OverrideQuality(nullptr);
  if (HasFailure()) {
    direct.Save("into_window");
    composited.Save("composited");
  }
}

// Medium reads the depth under the smoke where it is drawn (when the context can), High
// is multisampled and reads it from a copy: both must fade.
TEST(SceneRender, SmokeFadesWhereItMeetsTheGroundInsteadOfBeingCutFlat) {
  TOLVAN_REQUIRE_DISPLAY();
  for (int quality : {1, 2}) {
    SCOPED_TRACE(quality);
    Stage st;
    st.w.device().SetQualityLevel(quality);
    st.Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, {0.3f, 0.3f, 0.3f, 1});
    Shot ground = RenderEnv::Draw(st.w);
    // One big still puff whose centre sits on the ground: the ground cuts through it.
    Object& smoke = st.w.CreateObject("TyreSmoke");
    auto& ps = smoke.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.emissionEnabled = false;
    ps.burst = 1;
    ps.startSpeed = 0;
    ps.speedVariance = 0;
    ps.shapeRadius = 0;
    ps.startSize = ps.endSize = 4;
    ps.startLifetime = 100;
    ps.startColor = ps.endColor = {1, 1, 1, 1};
    ps.Play();
    st.w.Frame(1.0f / 60);
    Shot s = RenderEnv::Draw(st.w);
    auto [x, y] = st.Pixel({0, 0, 0}, s);
    auto [tx, ty] = st.Pixel({0, 1.2f, 0}, s);  // well up the puff, the ground far behind it
    int atContact = Luma(s.at(x, y - 2)) - Luma(ground.at(x, y - 2));
    int upThePuff = Luma(s.at(tx, ty)) - Luma(ground.at(tx, ty));
    EXPECT_GT(upThePuff, 80) << "the puff shows where nothing is close behind it";
    EXPECT_LT(atContact, upThePuff / 4) << "just above the ground the puff has faded: no hard edge along the ground";
    // Further from the contact the puff grows denser: a fade, not a gap.
    int between = Luma(s.at(x, (y + ty) / 2)) - Luma(ground.at(x, (y + ty) / 2));
    EXPECT_GT(between, atContact);
    if (HasFailure()) s.Save("soft_smoke_" + std::to_string(quality));
    st.w.device().SetQualityLevel(1);
  }
}

TEST(SceneRender, WorldSpaceCanvasStandsInTheSceneBehindWhatIsInFront) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  Object& board = st.w.CreateObject("PriceBoard");
  board.transform().localPosition = {0, 1, 2};
  auto& c = board.AddComponent<Canvas>();
  c.mode = Canvas::Mode::WorldSpace;
  c.worldUnitsPerPixel = 0.01f;
  board.AddComponent<RectTransform>().sizeDelta = {400, 200};  // 4 m × 2 m
  Object& face = st.w.CreateObject("Face", &board);
  face.AddComponent<Image>().color = {1, 1, 0, 1};
  Shot s = RenderEnv::Draw(st.w);
  auto [x, y] = st.Pixel({1, 1, 2}, s);
  EXPECT_TRUE(Near(s.at(x, y), 255, 255, 0, 60));
  st.Box("Wall", {1, 1, 0}, {1, 3, 0.5f}, {0.2f, 0.2f, 0.8f, 1});
  Shot hidden = RenderEnv::Draw(st.w);
  EXPECT_GT(hidden.at(x, y).b, hidden.at(x, y).r + 40) << "the wall in front hides the board";
}

TEST(SceneRender, LaterCamerasDrawOverEarlierOnes) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  st.cam->GetComponent<Camera>()->backgroundColor = {1, 0, 0, 1};
  Object& top = st.w.CreateObject("SlowMoCam");
  auto& c = top.AddComponent<Camera>();
  c.depth = 5;
  c.clearFlags = Camera::Clear::SolidColor;
  c.backgroundColor = {0, 1, 0, 1};
  EXPECT_TRUE(Near(RenderEnv::Draw(st.w).at(10, 10), 0, 255, 0, 10));
  top.SetActive(false);
  EXPECT_TRUE(Near(RenderEnv::Draw(st.w).at(10, 10), 255, 0, 0, 10));
}

}  // namespace
}  // namespace tolvan
