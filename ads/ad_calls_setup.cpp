/*
 * Builds the AdCalls object from the device settings, reading texts through Setting and switches
 * through Flag, and activates it once its fields are filled.
 */
#include "ads/ad_calls_setup.h"

#include "ads/ad_calls.h"

namespace tolvan {

namespace {

std::string Setting(World& w, const char* key) {
  auto& s = w.device().settings;
  auto it = s.find(key);
  return it == s.end() ? std::string() : it->second;
}

// Only the exact text "true" counts; "True", "1" or an absent key gives false.
bool Flag(World& w, const char* key) { return Setting(w, key) == "true"; }

}  // namespace

Object& AddAdCalls(World& w) {
  Object& o = w.CreateObject("AdCalls");
  // Filled in before it wakes, as an authored component would be.
  o.SetActive(false);
  AdCalls& ads = o.AddComponent<AdCalls>();
  ads.VideoNetworkGameId = Setting(w, "videoNetworkGameId");
  ads.InterstitialUnitId = Setting(w, "interstitialUnitId");
  ads.BannerUnitId1 = Setting(w, "bannerUnitId1");
  ads.BannerUnitId2 = Setting(w, "bannerUnitId2");
  ads.RewardedUnitId = Setting(w, "rewardedUnitId");
  ads.NativeUnitId = Setting(w, "nativeUnitId");
  ads.TestAds = Flag(w, "testAds");
  ads.TwoBanners = Flag(w, "twoBanners");
  ads.CheckCrossPromo = Flag(w, "checkCrossPromo");
  // Any text other than "smart", an absent setting included, gives the standard banner.
  ads._bannerType = Setting(w, "bannerType") == "smart" ? AdSizes::SmartBanner : AdSizes::Banner;
  o.SetActive(true);
  return o;
}

}  // namespace tolvan
