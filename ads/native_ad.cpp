/*
 * Sets the icon's target before requesting the ad, and does nothing without an AdCalls.
 */
#include "ads/native_ad.h"

#include "ads/ad_calls.h"

namespace tolvan {

void NativeAd::Start() {
  _ads = Ref<AdCalls>(world().FindObjectOfType<AdCalls>());
  AdCalls* ads = _ads.get();
  if (!ads) return;
  ads->RawImg = ObjectRef(&object());
  ads->RequestNativeAd();
}

}  // namespace tolvan
