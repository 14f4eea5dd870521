#pragma once
// The web client on libcurl. Transfers run on one worker thread of their own; answers wait
// in a queue that the world's service poll empties on the main thread. TLS peers and host
// names are always verified, only http and https are spoken (redirects included), redirects
// are bounded and bodies are capped (WebOptions). Pictures are decoded on the worker too,
// so the main thread only receives their pixels; the renderer uploads them on its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/world.h"
#include "platform/web/web_client.h"

namespace tolvan {

// Turns a picture's bytes into pixels (DecodePicture of platform/render); called on the
// worker thread, after the header's size has been checked.
using PictureDecoder = std::function<bool(const std::vector<uint8_t>& bytes, Picture& out, std::string& error)>;

struct CurlSettings {
  int maxRedirects = 3;
  // Certificate authorities to trust instead of the system's (a file of PEM certificates);
  // empty for the system's. Verification itself cannot be switched off.
  std::string caFile;
  std::string userAgent = "TolvanRacer";
  // Without one, picture requests fail ("no picture decoder").
  PictureDecoder decodePicture;
};

class CurlWebClient : public WebClient, public FrameService {
 public:
  explicit CurlWebClient(World& w, CurlSettings settings = {});
  // Abandons transfers under way: their callbacks never run, and their handles stay pending.
  ~CurlWebClient() override;

  WebRequest Get(const std::string& url, WebCallback done, WebOptions options = {}) override;
  void Poll(World& w) override;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
  FrameServices::Registration reg_;
};

}  // namespace tolvan
