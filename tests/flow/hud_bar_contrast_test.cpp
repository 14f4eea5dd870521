// The driving HUD's bars read as full or empty whatever the car's paint: their own
// colours stand out from the empty track, and a paint that would not keeps them.
#include <gtest/gtest.h>

#include <cmath>

#include "content/run/hud.h"
#include "flow/hud_color_applier.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

// Swapping the arguments must not change the result: black against white gives 21 either way
// round, and two equal colours give 1. A NaN channel also gives 1, so a broken paint counts as
// unreadable instead of slipping through a comparison that NaN would upset.
TEST(HudBarContrast, RatioMatchesTheKnownEnds) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0f, 1e-3f);
  EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0f, 1e-3f);
  EXPECT_NEAR(ContrastRatio({0.5f, 0.2f, 0.9f, 1}, {0.5f, 0.2f, 0.9f, 0.3f}), 1.0f, 1e-6f) << "alpha is not colour";
  EXPECT_EQ(ContrastRatio({NAN, 0, 0, 1}, {1, 1, 1, 1}), 1.0f);
}

TEST(HudBarContrast, OwnColoursStandOutFromTheTrack) {
  for (Color c : {hud_colors::kHealth, hud_colors::kNitro})
    EXPECT_GE(ContrastRatio(c, hud_colors::kTrack), HUDColorApplier::kMinContrast);
}

// The applier gets one fill, one track and one fixed colour, so the fill is judged against that
// track and falls back to kNitro when the paint is refused. A fresh world per case keeps one
// paint's result out of the next.
TEST(HudBarContrast, PaintTintsABarOnlyWhereItReadsAgainstTheTrack) {
  struct Case {
    const char* what;
    Color paint;
    bool tinted;
  } cases[] = {
      {"white", {1, 1, 1, 1}, true},
      {"yellow", {1, 0.85f, 0.1f, 1}, true},
      {"black", {0, 0, 0, 1}, false},
      {"dark blue", {0.05f, 0.08f, 0.3f, 1}, false},
      {"deep red", {0.45f, 0.02f, 0.02f, 1}, false},
      {"unset (no car chosen)", {0, 0, 0, 0}, false},
      {"NaN", {NAN, 0.5f, 0.5f, 1}, false},
  };
  for (const Case& c : cases) {
    World w;
    Object& hud = w.CreateObject("Hud");
    auto& track = w.CreateObject("Track", &hud).AddComponent<Image>();
    track.color = hud_colors::kTrack;
    auto& fill = w.CreateObject("Fill", &track.object()).AddComponent<Image>();
    auto& tint = hud.AddComponent<HUDColorApplier>();
    tint.HUDElements = {&fill};
    tint.Tracks = {&track};
    tint.FixedColors = {hud_colors::kNitro};
    tint.ApplyColor(c.paint);
    // An accepted paint is expected with alpha 1, whatever alpha it came with. A refused one
    // leaves no trace of itself: the whole fixed colour is used, not a blend.
    Color expect = c.tinted ? Color{c.paint.r, c.paint.g, c.paint.b, 1} : hud_colors::kNitro;
    EXPECT_EQ(fill.color, expect) << c.what;
    EXPECT_GE(ContrastRatio(fill.color, track.color), HUDColorApplier::kMinContrast) << c.what;
  }
}

}  // namespace
}  // namespace tolvan
