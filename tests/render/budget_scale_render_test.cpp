// The renderer under slow frames: the scene is drawn smaller and stretched to the window,
// the HUD over it stays as sharp as at full size, and the switch keeps it at full size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/geometry/mesh_builder.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/ui.h"
#include "platform/runtime/ui_layout.h"
#include "tests/render/render_fixture.h"

namespace tolvan {
namespace {

using testing::RenderEnv;
using testing::Shot;

// A crate on black in the upper half of the screen, a label in the lower half.
struct HudOverScene {
  World w;
  HudOverScene() {
    Object& cam = w.CreateObject("Camera");
    cam.transform().localPosition = {0, 0, -8};
    auto& c = cam.AddComponent<Camera>();
    c.isMain = true;
    c.clearFlags = Camera::Clear::SolidColor;
    c.backgroundColor = {0, 0, 0, 1};
    w.CreateObject("Sun").AddComponent<Light>();
    w.CreateObject("Lighting").AddComponent<SceneLighting>().fog = false;
    MeshBuilder b("Crate");
    b.AddBox({0, 0, 0}, {2, 2, 2});
    auto mat = w.assets().GetMaterial("Crate");
    mat->color = {0.8f, 0.3f, 0.2f, 1};
    Object& crate = w.CreateObject("Crate");
    crate.transform().localPosition = {0, 1.5f, 0};
    crate.transform().localRotation = Quat::Euler(20, 30, 0);  // slanted edges, to stretch
    crate.AddComponent<MeshRenderer>(b.Build(), mat);

    Object& canvas = w.CreateObject("Canvas");
    ScreenInfo s = RenderEnv::window().screen();
    canvas.AddComponent<Canvas>().referenceResolution = {static_cast<float>(s.width), static_cast<float>(s.height)};
    Object& label = w.CreateObject("Speed", &canvas);
    auto& rt = label.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0};
    rt.anchoredPosition = {0, 80};
    rt.sizeDelta = {360, 90};
    auto& t = label.AddComponent<Text>();
    t.text = "SPEED 72";
    t.fontSize = 48;
  }
};

// The largest difference of any channel inside the bottom `rows` of two shots.
int BottomDifference(const Shot& a, const Shot& b, int rows) {
  int most = 0;
  for (int y = a.height - rows; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      Shot::Px p = a.at(x, y), q = b.at(x, y);
      most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return most;
}

// Frames of `ms` each as the runner would report them, for `seconds`.
void Measured(Renderer& r, float ms, float seconds) {
  for (float t = 0; t < seconds; t += ms / 1000) r.MeasuredFrame(ms);
}

TEST(BudgetScaleRender, SlowFramesShrinkTheSceneButNotTheHudAndFastOnesBringItBack) {
  TOLVAN_REQUIRE_DISPLAY();
  HudOverScene st;
  Renderer& r = RenderEnv::renderer();
  QualityLevel medium = st.w.device().qualityLevels()[1];
  ASSERT_TRUE(medium.budgetScale);
  r.OverrideQuality(&medium);
  r.SetBudgetScale(false);
  r.SetBudgetScale(true);  // afresh, whatever earlier tests left
  Shot full = RenderEnv::Draw(st.w);
  ASSERT_FLOAT_EQ(r.stats().renderScale, 1.0f);
  ASSERT_GT(
      full.Count(0, full.height * 2 / 3, full.width, full.height, [](Shot::Px p) { return p.r + p.g + p.b > 300; }),
      100)
      << "the label is drawn";

  Measured(r, 40, 3);  // 25 fps
  Shot slow = RenderEnv::Draw(st.w);
  EXPECT_LT(r.stats().renderScale, 0.75f);
  EXPECT_LT(r.stats().renderWidth, full.width * 3 / 4);
  EXPECT_FALSE(r.stats().intoWindow);
  EXPECT_EQ(slow.width, full.width);
  // The crate, stretched, is still where it was and as big; the label is pixel for pixel.
  EXPECT_LT(full.Difference(slow), 3.0);
  EXPECT_EQ(BottomDifference(full, slow, full.height / 3), 0);

  Measured(r, 8, 20);  // 125 fps: room to climb, step by step
  Shot back = RenderEnv::Draw(st.w);
  EXPECT_FLOAT_EQ(r.stats().renderScale, 1.0f);
  EXPECT_LT(full.Difference(back), 0.01);

  r.SetBudgetScale(false);
  Measured(r, 40, 3);
  RenderEnv::Draw(st.w);
  EXPECT_FLOAT_EQ(r.stats().renderScale, 1.0f) << "switched off, however slow";
  r.SetBudgetScale(true);
  r.OverrideQuality(nullptr);
  if (HasFailure()) {
    full.Save("budget_full");
    slow.Save("budget_slow");
  }
}

}  // namespace
}  // namespace tolvan
