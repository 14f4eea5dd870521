#include "flow/hud_color_applier.h"

#include <algorithm>
#include <cmath>

#include "profile/player_inventory.h"

namespace tolvan {

namespace {

float Linear(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float RelativeLuminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float ContrastRatio(Color a, Color b) {
  for (float v : {a.r, a.g, a.b, b.r, b.g, b.b})
    if (!std::isfinite(v)) return 1;
  float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

void HUDColorApplier::Awake() {
  if (!ClaimInstance(Instance, this)) return;
  // A gameplay scene opened on its own (tests, tools) may have no profile yet.
  if (PlayerInventory::Instance) ApplyColor(PlayerInventory::Instance->CurrentHUDColor);
}

void HUDColorApplier::ApplyColor(Color c) {
  // A paint with NaN channels never reaches the HUD: it cannot be drawn or compared.
  bool finite = std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
  for (size_t i = 0; i < HUDElements.size(); ++i) {
    Image* img = HUDElements[i].get();
    if (!img) continue;
    Image* track = i < Tracks.size() ? Tracks[i].get() : nullptr;
    if (!track) {
      if (finite) img->color = c;
      continue;
    }
    Color fixed = i < FixedColors.size() ? FixedColors[i] : img->color;
    Color tint{c.r, c.g, c.b, 1};
    img->color = finite && ContrastRatio(tint, track->color) >= kMinContrast ? tint : fixed;
  }
}

}  // namespace tolvan
