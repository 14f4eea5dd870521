#include "platform/adnet/ad_consent.h"

#include <utility>

namespace tolvan {

void AdConsent::Awake() { ClaimLongLivedInstance(Instance, this); }

void AdConsent::OnDestroy() {
  if (Instance.in(world()) == this) Instance = nullptr;
}

void AdConsent::AddNetwork(MetadataSink sink) {
  if (granted_) sink(kCategory, kKey, kValue);
  networks_.push_back(std::move(sink));
}

void AdConsent::WhenGranted(std::function<void()> start) {
  if (granted_) {
    start();
    return;
  }
  held_.push_back(std::move(start));
}

void AdConsent::Grant() {
  granted_ = true;
  for (const MetadataSink& n : networks_) n(kCategory, kKey, kValue);
  // A start may queue another: take the list first so each runs exactly once.
  auto starts = std::exchange(held_, {});
  for (auto& s : starts) s();
}

}  // namespace tolvan
