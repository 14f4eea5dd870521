// UI rectangles: canvas scaling across phone shapes, anchors, pivots and hit-testing.
#include "platform/runtime/ui_layout.h"

#include <gtest/gtest.h>

#include "platform/runtime/world.h"

namespace tolvan {
namespace {

// Adds a RectTransform with every layout input given. When the anchors coincide, size is the
// rectangle's own size; when they are apart, it is added to the span between them. The pivot is
// the point of the rectangle that pos places, and also the point it scales about.
RectTransform& Rt(Object& o, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = amin;
  rt.anchorMax = amax;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  rt.pivot = pivot;
  return rt;
}

TEST(UiLayout, CanvasScaleBlendsWidthAndHeightInLogSpace) {
  World w;
  auto& c = w.CreateObject("Canvas").AddComponent<Canvas>();
  c.referenceResolution = {1920, 1080};
  struct Case {
    int sw, sh;
    float match;
    float scale;
  } cases[] = {
      {1920, 1080, 0.5f, 1.0f}, {1280, 720, 0.5f, 0.6667f},  {2400, 1080, 0.0f, 1.25f},
      {2400, 1080, 1.0f, 1.0f}, {2400, 1080, 0.5f, 1.1180f},  // sqrt(1.25 × 1): geometric mean
  };
  // 1280x720 is 2/3 of the reference on both axes, so the match value makes no difference there.
  // 2400x1080 is 1.25 times as wide and equally high, so match 0 gives 1.25 and match 1 gives 1.
  for (const Case& k : cases) {
    c.matchWidthOrHeight = k.match;
    EXPECT_NEAR(CanvasScale(c, {k.sw, k.sh}), k.scale, 1e-3f) << k.sw << "x" << k.sh << " match " << k.match;
  }
  // Degenerate sizes do not divide by zero.
  c.referenceResolution = {0, 0};
  EXPECT_TRUE(std::isfinite(CanvasScale(c, {0, 0})));
}

TEST(UiLayout, CornerAnchoredControlsStayOnScreenOnEveryPhoneShape) {
  // A pause button pinned 40 px in from the top-right corner, a bar stretched along the bottom.
  for (auto [sw, sh] : {std::pair{1920, 1080}, {2160, 1080}, {2340, 1080}, {2400, 1080}, {1280, 720}}) {
    World w;
    Object& root = w.CreateObject("Canvas");
    auto& c = root.AddComponent<Canvas>();
    c.referenceResolution = {1920, 1080};
    c.matchWidthOrHeight = 1;  // height-matched: the usual for landscape phones
    Object& pause = w.CreateObject("PauseButton", &root);
    // Anchors and pivot all sit at the top right, so the button's own top-right corner lands 40
    // units left of and below the canvas corner. Y grows upwards.
    Rt(pause, {1, 1}, {1, 1}, {-40, -40}, {120, 120}, {1, 1});
    Object& bar = w.CreateObject("Bar", &root);
    // The anchors span the full width, so the -80 shortens the bar by 80 units, and the centred
    // pivot splits that into 40 at each end. The pivot's y of 0 puts the lower edge, not the
    // middle, at 20.
    Rt(bar, {0, 0}, {1, 0}, {0, 20}, {-80, 60}, {0.5f, 0});
    ScreenInfo s{sw, sh};
    UiRect p = ScreenRect(pause, s), b = ScreenRect(bar, s);
    // With height matching, the scale depends on the height alone: at 1280x720 it is 0.667, and
    // the 40 unit margin becomes 26.7 pixels.
    float k = static_cast<float>(sh) / 1080;
    EXPECT_NEAR(p.x + p.w, static_cast<float>(sw) - 40 * k, 0.5f) << sw;
    EXPECT_NEAR(p.y + p.h, static_cast<float>(sh) - 40 * k, 0.5f) << sw;
    EXPECT_NEAR(p.w, 120 * k, 0.5f);
    EXPECT_NEAR(b.x, 40 * k, 0.5f) << sw;
    EXPECT_NEAR(b.x + b.w, static_cast<float>(sw) - 40 * k, 0.5f) << sw;
    EXPECT_NEAR(b.y, 20 * k, 0.5f);
  }
}

TEST(UiLayout, ChildrenNestInParentsAndScaleAboutThePivot) {
  World w;
  Object& root = w.CreateObject("Canvas");
  root.AddComponent<Canvas>().referenceResolution = {1000, 500};
  Object& panel = w.CreateObject("Panel", &root);
  // Centre at (500 + 100, 250), so the panel spans x 400 to 800 and y 150 to 350.
  Rt(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
  Object& child = w.CreateObject("Child", &panel);
  Rt(child, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});     // left half of the panel
  Object& plain = w.CreateObject("Plain", &panel);  // no RectTransform: fills its parent
  // Same size as the reference resolution, so the canvas scale is 1 and the expected numbers can
  // be read straight from the layout values.
  ScreenInfo s{1000, 500};
  UiRect pr = LayoutRect(panel, s), cr = LayoutRect(child, s), fr = LayoutRect(plain, s);
  EXPECT_FLOAT_EQ(pr.x, 400);
  EXPECT_FLOAT_EQ(pr.y, 150);
  EXPECT_FLOAT_EQ(cr.x, 400);
  EXPECT_FLOAT_EQ(cr.w, 200);
  EXPECT_FLOAT_EQ(cr.h, 200);
  EXPECT_FLOAT_EQ(fr.w, pr.w);
  // A pop-in animation scales the panel about its centre.
  panel.transform().localScale = {0.5f, 0.5f, 1};
  // The panel keeps its centre at (600, 250) only because its pivot is the default middle; another
  // pivot would shift the centre as the panel shrinks.
  pr = LayoutRect(panel, s);
  EXPECT_FLOAT_EQ(pr.w, 200);
  EXPECT_FLOAT_EQ(pr.center().x, 600);
  EXPECT_FLOAT_EQ(pr.center().y, 250);
}

TEST(UiLayout, PickFindsTheTopmostActiveRaycastTarget) {
  World w;
  Object& back = w.CreateObject("BackCanvas");
  back.AddComponent<Canvas>().referenceResolution = {100, 100};
  Object& front = w.CreateObject("FrontCanvas");
  auto& fc = front.AddComponent<Canvas>();
  fc.referenceResolution = {100, 100};
  fc.sortingOrder = 5;
  Object& a = w.CreateObject("A", &back);
  Rt(a, {0, 0}, {1, 1}, {}, {});
  a.AddComponent<Image>();
  Object& b = w.CreateObject("B", &front);
  // B covers x 0 to 50 and A the whole canvas, so x 25 lies over both and x 75 over A alone.
  Rt(b, {0, 0}, {0.5f, 1}, {}, {});
  b.AddComponent<Image>();
  Object& label = w.CreateObject("Label", &b);  // on top of B, but not a target
  label.AddComponent<Text>().raycastTarget = false;
  ScreenInfo s{100, 100};
  EXPECT_EQ(PickElement(w, s, {25, 50}), &b);  // higher sorting order wins
  EXPECT_EQ(PickElement(w, s, {75, 50}), &a);
  // An inactive element must not swallow the touch: the pick falls through to the canvas behind.
  b.SetActive(false);
  EXPECT_EQ(PickElement(w, s, {25, 50}), &a);
  EXPECT_EQ(PickElement(w, s, {150, 50}), nullptr);
  // Window y runs down from the top edge and screen y up from the bottom, so window y 0 becomes
  // the full height of 100.
  EXPECT_EQ(ScreenPointFromWindow({10, 0}, s).y, 100);
}

}  // namespace
}  // namespace tolvan
