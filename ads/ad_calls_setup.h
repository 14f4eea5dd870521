#pragma once
// The ad mediation as the preload scene authors it, from the publisher's settings:
// "videoNetworkGameId", "interstitialUnitId", "bannerUnitId1", "bannerUnitId2",
// "rewardedUnitId", "nativeUnitId" (texts; absent: empty, which the networks treat as
// unknown units), "testAds" and "twoBanners" (true / false; absent: false),
// "checkCrossPromo" (absent: false), "bannerType" ("smart" for the screen-wide banner).
#include "platform/runtime/world.h"

namespace tolvan {

Object& AddAdCalls(World& w);

}  // namespace tolvan
