// Smoke tests of the 3D picture: what the camera sees, sun shadows, materials,
// effects, the post-processing chain and the quality levels, checked on pixels.
#include <gtest/gtest.h>

#include "platform/render/mat4.h"
#include "platform/runtime/mesh_builder.h"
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

TEST(SceneRender, SunShadowDarkensTheGroundBehindABox) {
  TOLVAN_REQUIRE_DISPLAY();
  Stage st;
  st.Box("Ground", {0, -0.5f, 0}, {60, 1, 60}, {0.9f, 0.9f, 0.9f, 1});
  st.Box("Tower", {0, 2, 0}, {1, 4, 1}, {0.3f, 0.5f, 0.9f, 1});
  st.sun->transform().localRotation = Quat::Euler(45, 90, 0);  // shining east and down: the shadow falls east
  Shot s = RenderEnv::Draw(st.w);
  auto [sx, sy] = st.Pixel({2.5f, 0, 0}, s);   // in the shadow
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

}  // namespace
}  // namespace tolvan
