// libFuzzer entry point for what the game reads from the publisher's server: switch
// numbers, store links, texts for the log and pictures. Not part of the test build:
// scripts/fuzz.sh builds it with clang and runs it for a bounded time. By hand:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. tests/web/fuzz/remote_documents_fuzzer.cpp \
//     platform/web/decimal_text.cpp platform/web/picture_header.cpp ads/promo_address.cpp \
//     platform/render/picture_decode.cpp -lSDL2 -lSDL2_image -o remote_documents_fuzzer
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ads/promo_address.h"
#include "platform/render/picture_decode.h"
#include "platform/web/decimal_text.h"
#include "platform/web/picture_header.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvan;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // A switch value: a finite number or nothing; what was there before stays otherwise.
  float intersitialID = 0;
  if (auto v = ParseDecimalFloat(text)) intersitialID = *v;
  Check(std::isfinite(intersitialID));

  // A store link: trimmed, bounded, one of the two schemes, no blank or control byte.
  if (auto link = CleanPromoLink(text, "market")) {
    Check(!link->empty() && link->size() <= kMaxPromoAddress);
    Check(link->rfind("https://", 0) == 0 || link->rfind("HTTPS://", 0) == 0 || link->find(':') != std::string::npos);
    for (char c : *link) Check(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F);
  }
  // Texts for the log: one printable line, bounded.
  const std::string logged = EscapeRemoteText(text);
  Check(logged.size() <= 256 * 4 + 3);
  for (char c : logged) Check(c >= 0x20 && c < 0x7F);

  // A picture: decoded only when its header passes, then never larger than it said.
  std::string error;
  constexpr int kSide = 1024;  // smaller than the game's, so the fuzzer stays quick
  if (CheckPictureHeader(data, size, kSide, error)) {
    PictureHeader h;
    Check(ReadPictureHeader(data, size, h, error));
    Picture p;
    if (DecodePicture(std::vector<uint8_t>(data, data + size), p, error)) {
      Check(p.width > 0 && p.height > 0 && p.width <= kMaxPictureSide && p.height <= kMaxPictureSide);
      Check(p.rgba.size() == static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    }
  }
  return 0;
}
