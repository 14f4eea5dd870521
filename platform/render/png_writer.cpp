#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/render/renderer.h"

namespace tolvan {

namespace {

// SDL_image writes through an SDL_RWops and does not say when a write fell short, so
// the picture is encoded into memory first and written to the file by us.
std::vector<uint8_t>& Bytes(SDL_RWops* rw) { return *static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1); }

SDL_RWops* MemoryWriter(std::vector<uint8_t>& into) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &into;
  rw->size = [](SDL_RWops* r) -> Sint64 { return static_cast<Sint64>(Bytes(r).size()); };
  rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
    // Only "where am I" is asked of a writer that appends.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return static_cast<Sint64>(Bytes(r).size());
    return SDL_SetError("the PNG buffer only appends");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* r, const void* p, size_t size, size_t num) -> size_t {
    const auto* b = static_cast<const uint8_t*>(p);
    Bytes(r).insert(Bytes(r).end(), b, b + size * num);
    return num;
  };
  rw->close = [](SDL_RWops* r) -> int {
    SDL_FreeRW(r);
    return 0;
  };
  return rw;
}

// Every byte on disk, or false with the reason: a full disk or a short write is a failure,
// and a file left half written is removed rather than kept as a broken picture.
bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  int why = 0;
  while (done < bytes.size() && !why) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      why = errno;
    else if (n == 0)
      why = EIO;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // Some file systems report a full disk only when the data goes out.
  if (!why && regular && ::fsync(fd) != 0) why = errno;
  if (::close(fd) != 0 && !why) why = errno;
  if (!why) return true;
  if (regular) ::unlink(path.c_str());
  error = std::strerror(why);
  return false;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "screenshot: no pixels to write";
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = std::string("screenshot: ") + SDL_GetError();
    return false;
  }
  std::vector<uint8_t> png;
  SDL_RWops* rw = MemoryWriter(png);
  const int rc = rw ? IMG_SavePNG_RW(s, rw, /*freedst=*/1) : -1;
  SDL_FreeSurface(s);
  if (rc != 0 || png.empty()) {
    error = "screenshot: cannot encode " + path + ": " + IMG_GetError();
    return false;
  }
  if (std::string why; !WriteAll(path, png, why)) {
    error = "screenshot: cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace tolvan
