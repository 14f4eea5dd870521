#include "platform/adnet/ad_network.h"

#include <algorithm>

namespace tolvan {

AdSubscription AdNetwork::Subscribe(AdListener listener) {
  auto l = std::make_shared<AdListener>(std::move(listener));
  listeners_.push_back(l);
  return AdSubscription(l);
}

void AdNetwork::Deliver(const AdEvent& e) {
  std::erase_if(listeners_, [](const std::weak_ptr<AdListener>& w) { return w.expired(); });
  // A handler may subscribe or unsubscribe: walk a copy, and hold each listener while it runs.
  auto snapshot = listeners_;
  for (auto& w : snapshot)
    if (auto l = w.lock()) (*l)(e);
}

}  // namespace tolvan
