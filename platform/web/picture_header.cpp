/*
 * Finds a picture's width and height in its leading bytes. ReadPictureHeader chooses the format by
 * signature and leaves the search to ReadPng or ReadJpeg; CheckPictureHeader builds on it and adds
 * the side limit.
 */
#include "platform/web/picture_header.h"

#include <cstring>

namespace tolvan {

namespace {

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | uint32_t{p[1]}; }

// 24 bytes cover the 8-byte signature, the chunk's length and type, and the two 4-byte sides, so
// each read here stays in bounds.
bool ReadPng(const uint8_t* d, size_t n, PictureHeader& out) {
  // Signature, then the first chunk, which must be IHDR: length 13, width, height.
  if (n < 24 || std::memcmp(d + 12, "IHDR", 4) != 0 || Be32(d + 8) != 13) return false;
  out.width = Be32(d + 16);
  out.height = Be32(d + 20);
  return true;
}

bool ReadJpeg(const uint8_t* d, size_t n, PictureHeader& out) {
  size_t i = 2;
  while (i + 1 < n) {
    if (d[i] != 0xFF) return false;
    uint8_t m = d[i + 1];
    if (m == 0xFF) {  // fill byte before a marker
      ++i;
      continue;
    }
    i += 2;
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // markers without a length
    if (m == 0xD9 || m == 0xDA) return false;             // end, or scan data before any frame
    if (i + 2 > n) return false;
    uint32_t len = Be16(d + i);
    if (len < 2) return false;
    // C4, C8 and CC fall inside the frame range but are not frame headers, so they are skipped by
    // length like other segments.
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      if (len < 7 || i + 7 > n) return false;
      // `i` stands on the length field: two length bytes and one precision byte precede the
      // height.
      out.height = Be16(d + i + 3);
      out.width = Be16(d + i + 5);
      return true;
    }
    // The length counts its own two bytes: a segment with its length field at 4 and a length of 16
    // puts the next marker at 20.
    i += len;
  }
  return false;
}

}  // namespace

bool ReadPictureHeader(const uint8_t* data, size_t size, PictureHeader& out, std::string& error) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out = {};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
    out.format = PictureHeader::Format::Png;
    if (ReadPng(data, size, out)) return true;
    error = "picture: a PNG without a readable size";
    return false;
  }
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    out.format = PictureHeader::Format::Jpeg;
    if (ReadJpeg(data, size, out)) return true;
    error = "picture: a JPEG without a readable size";
    return false;
  }
  error = "picture: not a PNG or a JPEG";
  return false;
}

bool CheckPictureHeader(const uint8_t* data, size_t size, int maxSide, std::string& error) {
  PictureHeader h;
  if (!ReadPictureHeader(data, size, h, error)) return false;
  // A zero or negative maxSide becomes 0 and refuses every picture; casting a negative one
  // directly would give a huge limit.
  const uint32_t limit = maxSide > 0 ? static_cast<uint32_t>(maxSide) : 0;
  if (h.width == 0 || h.height == 0 || h.width > limit || h.height > limit) {
    error = "picture: size " + std::to_string(h.width) + "x" + std::to_string(h.height) + " over the limit of " +
            std::to_string(maxSide) + " a side";
    return false;
  }
  return true;
}

}  // namespace tolvan
