#pragma once
// The remote ad switches and the promotion list, fetched once per start from the
// publisher's server and held in memory only. The ad mediation reads the switches
// (InterstitialsAllowed, BannersAllowed); the promotion cards read `_links`.
//
// Each fetch fails to its default: a network error, a status other than 2xx (an error
// page "503" is not a switch value), a body that is not a number leaves the value as it
// was. A newer manager (its scene loaded again) replaces the older one, which ends.
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/singleton.h"
#include "platform/web/web_client.h"

namespace tolvan {

// One promoted app.
struct Links {
  std::string name;                 // a label; not used by the code
  std::string TextUrl;              // a text document whose body is the store link
  std::string ImageUrl;             // the app's picture
  std::optional<std::string> Link;  // the store link, cleaned (promo_address.h); absent until fetched
  PictureRef CpTexture;             // absent until fetched
};

class cpManager : public Component {
 public:
  static inline InstanceSlot<cpManager> instance;

  std::vector<Links> _links;
  bool isAdBackendCall = true;  // the remote switches govern the ads
  std::string IntersitialAdLink;
  std::string getIntersitialStatus;
  std::string bannerAdLink;
  std::string getBannerStatus;
  float IntersitialID = 0;
  float versionID = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The entry a card shows; null beyond the list.
  Links* Entry(int index);
  // What the ad mediation asks before an interstitial and before requesting banners.
  bool InterstitialsAllowed() const { return !isAdBackendCall || IntersitialID > versionID; }
  bool BannersAllowed() const { return !isAdBackendCall || getBannerStatus == "true" || getBannerStatus == "True"; }
  // True while any of the four fetches is still waiting for an answer.
  bool fetching() const;

 private:
  void FetchPicture(size_t index);
  void FetchLink(size_t index);
  void FetchInterstitialSwitch();
  void FetchBannerSwitch();

  WebRequest pictures_, links_, interstitial_, banner_;
};

// A version or switch value as a float, the same on every device; absent for text that
// is not one finite number (a version "1.4.2" among them).
std::optional<float> ParseSwitchNumber(const std::string& text);

}  // namespace tolvan
