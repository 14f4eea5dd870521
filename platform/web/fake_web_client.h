#pragma once
// A web client for tests: answers from a script of responses by address, on the poll after
// the request, without a network. An address with no scripted answer fails as a network
// error would.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/world.h"
#include "platform/web/web_client.h"

namespace tolvan {

class FakeWebClient : public WebClient, public FrameService {
 public:
  explicit FakeWebClient(World& w) : reg_(w.services().Add(*this)) {}

  void Script(const std::string& url, WebResponse r) { script_[url] = std::move(r); }
  void ScriptText(const std::string& url, const std::string& text, int status = 200);
  void ScriptPicture(const std::string& url, PictureRef picture);
  // While held, requests wait unanswered (a slow network) until released.
  void Hold(bool held) { held_ = held; }

  WebRequest Get(const std::string& url, WebCallback done, WebOptions options = {}) override;
  void Poll(World& w) override;

  const std::vector<std::string>& requested() const { return requested_; }
  size_t waiting() const { return queue_.size(); }

 private:
  struct Queued {
    std::shared_ptr<WebRequest::State> state;
    std::string url;
  };
  std::map<std::string, WebResponse> script_;
  std::vector<Queued> queue_;
  std::vector<std::string> requested_;
  bool held_ = false;
  FrameServices::Registration reg_;
};

}  // namespace tolvan
