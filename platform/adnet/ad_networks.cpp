/*
 * Builds both networks when the long-lived object wakes, makes them wait for consent if the world
 * has it, and forwards the native icon to network A as creatives arrive.
 */
#include "platform/adnet/ad_networks.h"

#include "platform/adnet/ad_consent.h"

namespace tolvan {

void AdNetworks::Awake() {
  // When the claim is refused nothing is built, and a() and b() stay null.
  if (!ClaimLongLivedInstance(Instance, this)) return;
  auto& settings = world().device().settings;
  auto knobs = [&settings](const char* key) {
    auto it = settings.find(key);
    return ParseNetworkKnobs(it == settings.end() ? "" : it->second);
  };
  a_ = std::make_unique<AdNetworkA>(world(), knobs("adNetworkA"), Screen);
  b_ = std::make_unique<AdNetworkB>(world(), knobs("adNetworkB"), Screen);
  // Without a consent object (a test's bare world) nothing holds them back.
  if (AdConsent* consent = AdConsent::Instance.in(world())) {
    a_->GateOn(*consent);
    b_->GateOn(*consent);
  }
}

void AdNetworks::SetCreatives(std::shared_ptr<AdCreatives> c) {
  creatives_ = std::move(c);
  if (!creatives_) return;
  if (a_) a_->SetNativeIcon(creatives_->Get(CreativeKind::kNativeIcon));
  // The creatives are shared and may outlive this object, so the handler checks a Ref instead of
  // keeping this.
  Ref<AdNetworks> self(this);
  creatives_->OnArrived = [self](CreativeKind kind, const PictureRef& p) {
    if (AdNetworks* n = self.get(); n && n->a_ && kind == CreativeKind::kNativeIcon) n->a_->SetNativeIcon(p);
  };
}

void AdNetworks::OnDestroy() {
  // Only the holder clears the slot, so destroying a duplicate leaves the live instance reachable.
  if (Instance.in(world()) == this) Instance = nullptr;
}

}  // namespace tolvan
