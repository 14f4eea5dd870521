/*
 * Carries a colour to its stored text and back: ToColor32 rounds the channels to bytes and
 * ColorToHex writes them, while HexToColor parses the digits and supplies full alpha.
 */
#include "profile/color_text.h"

#include <algorithm>
#include <cmath>

namespace tolvan {
namespace {

uint8_t ToByte(float channel) {
  if (std::isnan(channel)) return 0;  // converting NaN to an integer is undefined
  // A float times 255 is exact in double, so the comparison with 0.5 below sees only true ties.
  double x = std::clamp(static_cast<double>(channel), 0.0, 1.0) * 255.0;
  // Half to even without relying on the floating-point rounding mode of the moment.
  double f = std::floor(x);
  // Channel 0.5 gives x = 127.5 and f = 127; the rest is exactly 0.5 and 127 is odd, so the result
  // is 128. A tie above an even f stays down.
  double rest = x - f;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
  return static_cast<uint8_t>(f);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Color StorableColor(const Color& c) {
  auto channel = [](float x) { return std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f); };
  return {channel(c.r), channel(c.g), channel(c.b), 1.0f};
}

Color32 ToColor32(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

std::string ColorToHex(Color32 c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(6, '0');
  const uint8_t bytes[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return out;
}

std::optional<Color> HexToColor(const std::string& hex) {
  // Must come first, as the loop reads up to hex[5].
  if (hex.size() != 6) return std::nullopt;
  float ch[3];
  for (int i = 0; i < 3; ++i) {
    int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{ch[0], ch[1], ch[2], 1.0f};
}

}  // namespace tolvan
