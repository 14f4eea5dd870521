#pragma once
// The size a downloaded picture declares in its header, read before anything is decoded:
// a small file can declare a huge picture, and the decoder would allocate it whole.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvan {

struct PictureHeader {
  enum class Format { Unknown, Png, Jpeg } format = Format::Unknown;
  uint32_t width = 0, height = 0;
};

// False for anything that is not a PNG or a JPEG with a readable size (`error` says why).
bool ReadPictureHeader(const uint8_t* data, size_t size, PictureHeader& out, std::string& error);

// ReadPictureHeader, then both sides within 1..maxSide.
bool CheckPictureHeader(const uint8_t* data, size_t size, int maxSide, std::string& error);

}  // namespace tolvan
