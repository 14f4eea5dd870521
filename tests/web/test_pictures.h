#pragma once
// Small picture files for the web tests: a real 2x1 PNG (red, blue), and the same file
// claiming another size in its header, as a hostile server would send.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvan::test {

inline std::vector<uint8_t> TinyPng() {
  static const char kBytes[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06"
      "\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x42\xff\x01\x0f"
      "\xf9\x03\xfd\x85\x11\x99\x76\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  return {kBytes, kBytes + sizeof kBytes - 1};
}

// TinyPng with its header's width and height replaced (the checksum is left stale: the
// size must be refused before a decoder would look at it).
inline std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = TinyPng();
  for (int i = 0; i < 4; ++i) {
    b[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    b[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  return b;
}

inline std::string AsString(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

}  // namespace tolvan::test
