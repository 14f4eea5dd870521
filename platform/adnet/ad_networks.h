#pragma once
// The two ad networks for the app run, on one long-lived object reached through `Instance`:
// built from the settings' test knobs ("adNetworkA", "adNetworkB"), both waiting on the
// player's consent (AdConsent) before they start.
#include <memory>

#include "platform/adnet/ad_creatives.h"
#include "platform/adnet/ad_network_a.h"
#include "platform/adnet/ad_network_b.h"
#include "platform/runtime/singleton.h"

namespace tolvan {

class AdNetworks : public Component {
 public:
  static inline InstanceSlot<AdNetworks> Instance;

  // The screen the full-screen ads play on; set before the object first wakes.
  std::shared_ptr<AdScreen> Screen;

  void Awake() override;
  void OnDestroy() override;

  // The pictures the ads show: the ad server's once they arrive, the house set until then.
  void SetCreatives(std::shared_ptr<AdCreatives> c);
  PictureRef Creative(CreativeKind kind) const { return creatives_ ? creatives_->Get(kind) : HouseCreative(kind); }

  AdNetworkA* a() const { return a_.get(); }
  AdNetworkB* b() const { return b_.get(); }

 private:
  std::unique_ptr<AdNetworkA> a_;
  std::unique_ptr<AdNetworkB> b_;
  std::shared_ptr<AdCreatives> creatives_;
};

}  // namespace tolvan
