#pragma once
// A car's paint as stored text: six upper-case hexadecimal digits RRGGBB, alpha dropped.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/math.h"

namespace tolvan {

// A colour in its four-byte form.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Color32&) const = default;
};

// Each channel clamped to 0..1, times 255, rounded half to even (0.5 gives 128);
// NaN counts as 0.
Color32 ToColor32(const Color& c);
// The colour as the store will give it back, short of the 8-bit rounding: each channel
// clamped to 0..1 with NaN as 0, and opaque.
Color StorableColor(const Color& c);
// "RRGGBB", upper case; alpha is not written.
std::string ColorToHex(Color32 c);
inline std::string ColorToHex(const Color& c) { return ColorToHex(ToColor32(c)); }
// Exactly six hexadecimal digits (either case) to an opaque colour, each byte / 255;
// nullopt for any other text.
std::optional<Color> HexToColor(const std::string& hex);

}  // namespace tolvan
