/*
 * Get queues the request's shared state with its address, and Poll later looks each address up in
 * the script and passes the answer to DeliverWebResponse, which skips cancelled requests. Scripted
 * answers are not used up, so one entry serves repeated requests to the same address.
 */
#include "platform/web/fake_web_client.h"

#include "platform/web/internal/web_delivery.h"

namespace tolvan {

void FakeWebClient::ScriptText(const std::string& url, const std::string& text, int status) {
  WebResponse r;
  r.status = status;
  if (status < 200 || status >= 300) {  // as the real client: an error status is an error
    r.networkError = true;
    r.error = "HTTP " + std::to_string(status);
  } else {
    r.body.assign(text.begin(), text.end());
  }
  Script(url, std::move(r));
}

void FakeWebClient::ScriptPicture(const std::string& url, PictureRef picture) {
  WebResponse r;
  r.status = 200;
  r.picture = std::move(picture);
  Script(url, std::move(r));
}

WebRequest FakeWebClient::Get(const std::string& url, WebCallback done, WebOptions) {
  auto s = std::make_shared<WebRequest::State>();
  s->done = std::move(done);
  queue_.push_back({s, url});
  requested_.push_back(url);
  return WebRequest(s);
}

void FakeWebClient::Poll(World&) {
  if (held_) return;
  std::vector<Queued> batch;
  batch.swap(queue_);  // requests made by the callbacks are answered next frame
  for (auto& q : batch) {
    auto it = script_.find(q.url);
    WebResponse r;
    if (it != script_.end()) {
      // Copied, because the callback may call Script for this same address and replace the stored
      // entry while the answer is still being read.
      r = it->second;
    } else {
      r.networkError = true;
      r.error = "no answer scripted for " + q.url;
    }
    DeliverWebResponse(*q.state, r);
  }
}

}  // namespace tolvan
