/*
 * Builds and runs a colour picker around one shared state of hue, saturation and value. Build lays
 * out the cells once and wires their buttons to the Pick methods, which update the state, call
 * Recolour to repaint the area and move the marker, then call Report to tell the listeners. Build
 * also raises the step counts to the least that the later divisions allow, so it belongs before a
 * pick.
 */
#include "platform/controls/color_picker.h"

#include <algorithm>
#include <cmath>

namespace tolvan {

Color ColorFromHSV(float h, float s, float v) {
  if (!std::isfinite(h)) h = 0;
  h = h - std::floor(h);
  s = std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 0.0f;
  v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  float k = h * 6.0f;
  // A tiny negative hue can round to exactly 1 above, giving k = 6. Held in sector 5 with f = 1,
  // it still comes out as the red of hue 0.
  int sector = std::min(static_cast<int>(k), 5);
  float f = k - static_cast<float>(sector);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

namespace {

Object& Cell(World& w, Object& parent, const std::string& name, Vec2 min, Vec2 max, Color c) {
  Object& o = w.CreateObject(name, &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = min;
  rt.anchorMax = max;
  rt.sizeDelta = {-2, -2};  // a hairline gap between cells
  o.AddComponent<Image>().color = c;
  return o;
}

Object& Area(World& w, Object& parent, const std::string& name, Vec2 min, Vec2 max) {
  Object& o = w.CreateObject(name, &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = min;
  rt.anchorMax = max;
  rt.sizeDelta = {0, 0};
  return o;
}

}  // namespace

void ColorPickerControl::Awake() {
  if (!built_) Build();
}

void ColorPickerControl::Build() {
  if (built_) return;
  built_ = true;
  World& w = world();
  // Recolour and PickArea divide by steps - 1, so two is the least; the hue strip divides by
  // hueSteps itself and can do with one.
  saturationSteps = std::max(saturationSteps, 2);
  valueSteps = std::max(valueSteps, 2);
  hueSteps = std::max(hueSteps, 1);
  Object& area = Area(w, object(), "SVArea", {0, 0.24f}, {0.8f, 1});
  for (int s = 0; s < saturationSteps; ++s)
    for (int v = 0; v < valueSteps; ++v) {
      Vec2 min{static_cast<float>(s) / saturationSteps, static_cast<float>(v) / valueSteps};
      Vec2 max{static_cast<float>(s + 1) / saturationSteps, static_cast<float>(v + 1) / valueSteps};
      Object& c = Cell(w, area, "SV_" + std::to_string(s) + "_" + std::to_string(v), min, max, {});
      c.AddComponent<Button>().AddListener([this, s, v] { PickArea(s, v); });
      // Cells go in column by column, so (s, v) is at s * valueSteps + v: with 8 value steps, (3,
      // 5) is entry 29. Recolour relies on this order.
      areaCells_.emplace_back(c.GetComponent<Image>());
    }
  Object& strip = Area(w, object(), "HueStrip", {0.84f, 0.24f}, {1, 1});
  for (int h = 0; h < hueSteps; ++h) {
    float hue = static_cast<float>(h) / hueSteps;
    // Hue 0 lies at the top, and the last step stops short of 1, which would be red again.
    Vec2 min{0, 1 - static_cast<float>(h + 1) / hueSteps}, max{1, 1 - static_cast<float>(h) / hueSteps};
    Object& c = Cell(w, strip, "Hue_" + std::to_string(h), min, max, ColorFromHSV(hue, 1, 1));
    c.AddComponent<Button>().AddListener([this, h] { PickHue(h); });
  }
  Object& row = Area(w, object(), "Swatches", {0, 0}, {1, 0.2f});
  const size_t n = swatches.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 min{static_cast<float>(i) / static_cast<float>(n), 0},
        max{static_cast<float>(i + 1) / static_cast<float>(n), 1};
    Object& c = Cell(w, row, "Swatch_" + swatches[i].name, min, max, swatches[i].color);
    c.GetComponent<Image>()->cornerRadius = 10;
    // The button keeps its own copy, so a later change to swatches does not reach it.
    NamedSwatch sw = swatches[i];
    c.AddComponent<Button>().AddListener([this, sw] { PickSwatch(sw); });
  }
  // The picked cell's outline.
  Object& m = Cell(w, area, "PickedMarker", {0, 0}, {0, 0}, {1, 1, 1, 0.9f});
  m.GetComponent<Image>()->raycastTarget = false;
  m.GetComponent<RectTransform>()->sizeDelta = {18, 18};
  m.GetComponent<Image>()->cornerRadius = 9;
  marker_ = m.GetComponent<Image>();
  Recolour();
}

void ColorPickerControl::Recolour() {
  for (int s = 0; s < saturationSteps; ++s)
    for (int v = 0; v < valueSteps; ++v) {
      size_t i = static_cast<size_t>(s * valueSteps + v);
      // The step counts are public and may change after Build, hence the bounds check.
      if (i < areaCells_.size())
        if (Image* img = areaCells_[i].get())
          img->color = ColorFromHSV(hue_, static_cast<float>(s) / (saturationSteps - 1),
                                    static_cast<float>(v) / (valueSteps - 1));
    }
  if (Image* m = marker_.get())
    if (auto* rt = m->GetComponent<RectTransform>()) {
      // The centre of the matching cell: full saturation over 12 steps gives 11.5 / 12 = 0.958.
      // After Pick it can also fall between centres.
      Vec2 at{(saturation_ * (saturationSteps - 1) + 0.5f) / saturationSteps,
              (value_ * (valueSteps - 1) + 0.5f) / valueSteps};
      rt->anchorMin = rt->anchorMax = at;
    }
}

void ColorPickerControl::PickArea(int s, int v) {
  s = std::clamp(s, 0, saturationSteps - 1);
  v = std::clamp(v, 0, valueSteps - 1);
  saturation_ = static_cast<float>(s) / (saturationSteps - 1);
  value_ = static_cast<float>(v) / (valueSteps - 1);
  Recolour();
  Report(current());
}

void ColorPickerControl::PickHue(int h) {
  hue_ = static_cast<float>(std::clamp(h, 0, hueSteps - 1)) / hueSteps;
  // A hue picked while the area sits on grey would change nothing visible.
  if (saturation_ < 0.2f) saturation_ = 1;
  // With the default steps the two limits catch saturation columns 0 to 2 (2 / 11 = 0.18) and
  // value rows 0 and 1 (1 / 7 = 0.14).
  if (value_ < 0.2f) value_ = 1;
  Recolour();
  Report(current());
}

void ColorPickerControl::PickSwatch(const NamedSwatch& swatch) { Pick(swatch.color); }

void ColorPickerControl::Pick(Color c) {
  // Keep the area on the picked colour's hue, so the next cell press is near it.
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
  if (std::isfinite(d)) {
    value_ = std::clamp(mx, 0.0f, 1.0f);
    saturation_ = mx > 0 ? std::clamp(d / mx, 0.0f, 1.0f) : 0.0f;
    // A grey has no hue of its own, so the previous one is kept.
    if (d > 1e-6f) {
      float h;
      if (mx == c.r)
        h = std::fmod((c.g - c.b) / d, 6.0f);
      else if (mx == c.g)
        h = (c.b - c.r) / d + 2;
      else
        h = (c.r - c.g) / d + 4;
      h /= 6;
      // Pink (0.95, 0.40, 0.70) gives (0.40 - 0.70) / 0.55 / 6 = -0.09, which wraps to 0.91.
      hue_ = h - std::floor(h);
    }
  }
  Recolour();
  // Passes on the colour as given, alpha included, not its HSV version, even when the state was
  // left alone.
  Report(c);
}

void ColorPickerControl::Report(Color c) {
  // A copy, so a handler may add or remove handlers while the loop runs.
  auto handlers = onColorPicked;
  for (auto& h : handlers)
    if (h) h(c);
}

}  // namespace tolvan
