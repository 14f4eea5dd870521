/*
 * Asks for the exit ad, then quits at once if none is showing, or else leaves a component on the
 * caller's object that checks each frame for the ad's end or the time-out.
 */
#include "garage/quit_after_interstitial.h"

#include "ads/ad_calls.h"
#include "platform/adnet/ad_networks.h"

namespace tolvan {

bool FullScreenAdShowing() {
  AdNetworks* n = AdNetworks::Instance.get();
  if (!n) return false;
  return (n->a() && n->a()->showing()) || (n->b() && n->b()->showing());
}

void QuitThroughInterstitial(Component& from) {
  if (AdCalls* ads = AdCalls::instance.get()) ads->ShowInterstitialBThenA();
  if (!FullScreenAdShowing()) {
    from.world().device().Quit();
    return;
  }
  // A second press must not add another waiter.
  if (!from.object().GetComponent<QuitAfterInterstitial>()) from.object().AddComponent<QuitAfterInterstitial>();
}

void QuitAfterInterstitial::Update() {
  // Real time: a paused game still times out.
  waited_ += world().time().unscaledDeltaTime;
  if (!FullScreenAdShowing() || waited_ >= kTimeoutSeconds) world().device().Quit();
}

}  // namespace tolvan
