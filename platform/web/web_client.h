#pragma once
// Web requests: an asynchronous GET whose result comes back on the main thread, during the
// world's service poll (services.h), never from the thread that did the transfer.
//
// A request is owned by the handle Get returns: cancelling it, or dropping the handle, means
// its callback never runs, so a component that holds its request as a member is never
// called after it is gone. A picture request (GetPicture) is decoded by the client off the
// main thread and arrives as the response's `picture`.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/ui.h"

namespace tolvan {

struct WebOptions {
  double connectTimeoutSeconds = 10;  // reaching the server (name, connection, TLS handshake)
  double timeoutSeconds = 15;         // the whole transfer, connection included
  size_t maxBytes = 64u << 10;        // a longer body fails the request rather than filling memory
  // Decode the body as a picture (PNG or JPEG) off the main thread; a side over this is
  // refused from the picture's header, before any pixels are allocated.
  bool picture = false;
  int maxPictureSide = 4096;
};

// The caps and time-outs of the game's two kinds of request, from the settings
// (web_settings.h): a text is small, a picture larger.
struct WebLimits {
  double connectTimeoutSeconds = 10;
  double timeoutSeconds = 15;
  size_t textBytes = 64u << 10;
  size_t pictureBytes = 4u << 20;
  int pictureSide = 4096;

  WebOptions text() const { return {connectTimeoutSeconds, timeoutSeconds, textBytes, false, pictureSide}; }
  WebOptions picture() const { return {connectTimeoutSeconds, timeoutSeconds, pictureBytes, true, pictureSide}; }
};

struct WebResponse {
  // No usable answer: no connection, time-out, TLS failure, too many redirects, a body
  // over the size cap, an address refused, a status other than 2xx (an error page is not
  // the document), a picture that would not decode.
  bool networkError = false;
  int status = 0;             // the HTTP status of the final answer; 0 when none arrived
  std::string error;          // what went wrong, for the log; empty when nothing did
  std::vector<uint8_t> body;  // empty with an error
  PictureRef picture;         // a picture request's decoded pixels; null with an error

  bool ok() const { return !networkError && status >= 200 && status < 300; }
  std::string text() const { return std::string(body.begin(), body.end()); }
};

using WebCallback = std::function<void(const WebResponse&)>;

// The caller's hold on one request.
class WebRequest {
 public:
  struct State;
  WebRequest() = default;
  explicit WebRequest(std::shared_ptr<State> s) : state_(std::move(s)) {}
  WebRequest(WebRequest&&) noexcept = default;
  WebRequest& operator=(WebRequest&& o) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest() { Cancel(); }

  // Its callback will not run; a transfer under way is abandoned. Idempotent.
  void Cancel();
  // True until its callback has run or it was cancelled.
  bool pending() const;

 private:
  std::shared_ptr<State> state_;
};

// Shared between a request's handle and the client that runs it.
struct WebRequest::State {
  std::atomic_bool cancelled{false};  // read by transfer threads, set on the main thread
  bool delivered = false;             // main thread only
  WebCallback done;
};

class WebClient {
 public:
  virtual ~WebClient() = default;
  // Starts a GET of `url` (http or https only). The callback runs exactly once, on the main
  // thread during a later frame's service poll, unless the request is cancelled first.
  [[nodiscard]] virtual WebRequest Get(const std::string& url, WebCallback done, WebOptions options = {}) = 0;

  // The game's two requests, under `limits`.
  [[nodiscard]] WebRequest GetText(const std::string& url, WebCallback done) {
    return Get(url, std::move(done), limits.text());
  }
  [[nodiscard]] WebRequest GetPicture(const std::string& url, WebCallback done) {
    return Get(url, std::move(done), limits.picture());
  }

  WebLimits limits;
};

}  // namespace tolvan
