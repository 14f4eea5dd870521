#pragma once
// Web requests: an asynchronous GET whose result comes back on the main thread, during the
// world's service poll (services.h), never from the thread that did the transfer.
//
// A request is owned by the handle Get returns: cancelling it, or dropping the handle, means
// its callback never runs, so a component that holds its request as a member is never
// called after it is gone. A downloaded picture is decoded with DecodePicture
// (platform/render/picture_decode.h) from the response's bytes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvan {

struct WebOptions {
  double timeoutSeconds = 15;  // the whole transfer, connection included
  size_t maxBytes = 8u << 20;  // a longer body fails the request rather than filling memory
};

struct WebResponse {
  // No answer arrived, or one that could not be used: no connection, time-out, TLS
  // failure, too many redirects, a body over the size cap, an address refused.
  bool networkError = false;
  int status = 0;     // the HTTP status of the final answer; 0 with a network error
  std::string error;  // what went wrong, for the log; empty when nothing did
  std::vector<uint8_t> body;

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
};

}  // namespace tolvan
