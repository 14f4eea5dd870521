#pragma once
// Handing a finished request's answer to its callback, on the main thread.
#include "platform/web/web_client.h"

namespace tolvan {

// Runs the callback unless the request was cancelled or already answered. The callback is
// moved out first, so it may drop its own handle or start new requests.
inline void DeliverWebResponse(WebRequest::State& s, const WebResponse& r) {
  if (s.cancelled || s.delivered) return;
  s.delivered = true;
  WebCallback done = std::move(s.done);
  s.done = nullptr;
  if (done) done(r);
}

}  // namespace tolvan
