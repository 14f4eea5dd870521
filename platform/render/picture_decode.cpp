/*
 * Decodes an encoded image in memory through SDL_image, converts it to one pixel format and copies
 * it out as tightly packed rows. `out` is written only after the last check that can fail, and
 * each exit frees the surface it still holds.
 */
#include "platform/render/picture_decode.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace tolvan {

bool DecodePicture(const std::vector<uint8_t>& bytes, Picture& out, std::string& error) {
  if (bytes.empty()) {
    error = "picture: no data";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands the stream over: SDL_image closes it whether or not decoding succeeds.
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    error = std::string("picture: cannot decode: ") + IMG_GetError();
    return false;
  }
  if (s->w <= 0 || s->h <= 0 || s->w > kMaxPictureSide || s->h > kMaxPictureSide) {
    error = "picture: size " + std::to_string(s->w) + "x" + std::to_string(s->h) + " not accepted";
    SDL_FreeSurface(s);
    return false;
  }
  // RGBA32 means bytes in R, G, B, A order on either endianness.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) {
    error = std::string("picture: ") + SDL_GetError();
    return false;
  }
  out.width = c->w;
  out.height = c->h;
  out.rgba.resize(static_cast<size_t>(c->w) * static_cast<size_t>(c->h) * 4);
  SDL_LockSurface(c);
  // Surface rows may be padded, so each is copied alone: at width 3 with a pitch of 16, row 2 is
  // read from byte 32 and written at byte 24.
  for (int y = 0; y < c->h; ++y)
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(c->w) * 4,
                static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * static_cast<size_t>(c->pitch),
                static_cast<size_t>(c->w) * 4);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  ++out.version;
  return true;
}

}  // namespace tolvan
