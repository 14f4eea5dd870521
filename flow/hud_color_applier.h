#pragma once
// Tints the driving HUD's bars with the colour of the car chosen in the garage, once,
// when the gameplay HUD first becomes active. A paint that would not stand out from the
// bar's empty track (a dark or black car) leaves the bar in its own colour, so a full
// bar never reads as an empty one.
#include <vector>

#include "platform/runtime/singleton.h"
#include "platform/runtime/ui.h"

namespace tolvan {

// Relative luminance of a colour's sRGB channels (alpha ignored), 0 black .. 1 white.
float RelativeLuminance(Color c);
// The contrast ratio of two colours, 1 (the same) .. 21 (black on white); NaN channels give 1.
float ContrastRatio(Color a, Color b);

class HUDColorApplier : public Component {
 public:
  static inline InstanceSlot<HUDColorApplier> Instance;
  // The least contrast a tint must keep with its bar's track to be used.
  static constexpr float kMinContrast = 3.0f;

  std::vector<Ref<Image>> HUDElements;
  // Per element (same order): the track it fills and the colour it keeps when the paint
  // would not read against it. Elements without one take the paint as it is.
  std::vector<Ref<Image>> Tracks;
  std::vector<Color> FixedColors;

  void Awake() override;
  void ApplyColor(Color c);
};

}  // namespace tolvan
