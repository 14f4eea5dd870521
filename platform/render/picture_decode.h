#pragma once
// Decoding a downloaded picture (PNG, JPEG) into a Picture's RGBA pixels. The bytes
// come from outside, so sizes are checked and failures leave the picture untouched.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/ui.h"

namespace tolvan {

// Largest side accepted; bigger pictures are refused rather than allocated.
inline constexpr int kMaxPictureSide = 4096;

bool DecodePicture(const std::vector<uint8_t>& bytes, Picture& out, std::string& error);

}  // namespace tolvan
