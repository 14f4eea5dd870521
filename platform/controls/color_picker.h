#pragma once
// A colour picker: a saturation/value area for the chosen hue, a hue strip beside it
// and a row of named swatches ("Swatch_Red", ...), so a finger and a script can both
// pick. Every pick is reported to `onColorPicked`. The control builds its cells under
// its own object the first time it wakes; its object needs a RectTransform.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

// Hue 0..1 around the wheel, saturation and value 0..1; opaque.
Color ColorFromHSV(float h, float s, float v);

struct NamedSwatch {
  std::string name;  // the object is "Swatch_" + name
  Color color;
};

class ColorPickerControl : public Component {
 public:
  int saturationSteps = 12, valueSteps = 8, hueSteps = 18;
  std::vector<NamedSwatch> swatches = {
      {"Red", {0.86f, 0.10f, 0.10f, 1}},    {"Orange", {1.0f, 0.47f, 0.10f, 1}}, {"Yellow", {0.98f, 0.80f, 0.10f, 1}},
      {"Green", {0.16f, 0.70f, 0.25f, 1}},  {"Teal", {0.10f, 0.72f, 0.70f, 1}},  {"Blue", {0.12f, 0.32f, 0.86f, 1}},
      {"Purple", {0.50f, 0.18f, 0.78f, 1}}, {"Pink", {0.95f, 0.40f, 0.70f, 1}},  {"White", {0.95f, 0.95f, 0.95f, 1}},
      {"Silver", {0.62f, 0.64f, 0.68f, 1}}, {"Black", {0.06f, 0.06f, 0.07f, 1}}};
  std::vector<std::function<void(Color)>> onColorPicked;

  float hue() const { return hue_; }
  float saturation() const { return saturation_; }
  float value() const { return value_; }
  Color current() const { return ColorFromHSV(hue_, saturation_, value_); }

  // Builds the cells; authoring calls it once the control is placed (waking builds
  // them otherwise).
  void Build();
  void Awake() override;
  // The cell of the area at (saturation step, value step) and the hue strip's step.
  void PickArea(int s, int v);
  void PickHue(int h);
  void PickSwatch(const NamedSwatch& swatch);
  // Any colour, reported as picked.
  void Pick(Color c);

 private:
  void Recolour();
  void Report(Color c);
  bool built_ = false;
  float hue_ = 0, saturation_ = 1, value_ = 1;
  std::vector<Ref<Image>> areaCells_;  // saturation-major
  Ref<Image> marker_;
};

}  // namespace tolvan
