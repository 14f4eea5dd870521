#include "platform/web/web_client.h"

namespace tolvan {

WebRequest& WebRequest::operator=(WebRequest&& o) noexcept {
  if (this != &o) {
    Cancel();
    state_ = std::move(o.state_);
  }
  return *this;
}

void WebRequest::Cancel() {
  if (!state_) return;
  state_->cancelled = true;
  state_->done = nullptr;  // what the callback captured goes now, not when the transfer ends
  state_.reset();
}

bool WebRequest::pending() const { return state_ && !state_->delivered && !state_->cancelled; }

}  // namespace tolvan
