/*
 * Downloads a picture and a store link for each promoted app, and the two remote values that
 * switch interstitials and banners. Start launches four independent fetches, each with its own
 * request handle: two walk _links entry by entry, two read a single value. Answers land in fields
 * that the ad calls and promotion cards read at their own time, so the defaults hold until an
 * answer arrives.
 */
#include "ads/cp_manager.h"

#include "ads/promo_address.h"
#include "platform/web/decimal_text.h"

namespace tolvan {

std::optional<float> ParseSwitchNumber(const std::string& text) { return ParseDecimalFloat(text); }

void cpManager::Awake() {
  // The newest manager is the one consulted; an older one would go on holding requests
  // and stale values, so it ends here.
  cpManager* older = instance.in(world());
  if (older && older != this) world().Destroy(*older);
  // The older manager's OnDestroy clears the slot only if it still points to itself, so its end
  // cannot wipe this claim.
  instance = this;
  world().DontDestroyOnLoad(object());
}

void cpManager::OnDestroy() {
  // The callbacks capture a bare this, so none may run once the component is gone.
  pictures_.Cancel();
  links_.Cancel();
  interstitial_.Cancel();
  banner_.Cancel();
  if (instance.in(world()) == this) instance = nullptr;
}

Links* cpManager::Entry(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _links.size()) return nullptr;
  return &_links[static_cast<size_t>(index)];
}

bool cpManager::fetching() const {
  return pictures_.pending() || links_.pending() || interstitial_.pending() || banner_.pending();
}

void cpManager::Start() {
  FetchPicture(0);
  FetchLink(0);
  FetchInterstitialSwitch();
  FetchBannerSwitch();
  const std::string& version = world().device().applicationVersion;
  // InterstitialsAllowed needs the switch strictly above this number: at version 12 a switch of 13
  // allows interstitials and 12 does not.
  if (auto v = ParseSwitchNumber(version))
    versionID = *v;
  else
    world().log().Write("cpManager: application version '" + EscapeRemoteText(version) + "' is not a number");
}

// The list is walked one entry at a time; an entry that fails stays empty and the walk
// moves on. No client (a test world, a tool) means nothing is fetched.
void cpManager::FetchPicture(size_t index) {
  WebClient* web = world().services().Find<WebClient>();
  if (!web || index >= _links.size()) return;
  pictures_ = web->GetPicture(_links[index].ImageUrl, [this, index](const WebResponse& r) {
    // The list is public and may have shrunk during the wait, so the index is checked again.
    if (index < _links.size()) {
      if (r.ok() && r.picture)
        _links[index].CpTexture = r.picture;
      else
        world().log().Write("cpManager: picture " + std::to_string(index) + ": " + EscapeRemoteText(r.error));
    }
    // Reached on success and failure alike; with three entries the walk asks for 0, 1 and 2 and
    // stops at 3.
    FetchPicture(index + 1);
  });
}

void cpManager::FetchLink(size_t index) {
  WebClient* web = world().services().Find<WebClient>();
  if (!web || index >= _links.size()) return;
  links_ = web->GetText(_links[index].TextUrl, [this, index](const WebResponse& r) {
    if (index < _links.size() && r.ok()) {
      world().log().Write("cpManager: link " + std::to_string(index) + ": " + EscapeRemoteText(r.text()));
      // A refused address leaves Link as it was, so only cleaned links are stored.
      if (auto link = CleanPromoLink(r.text(), StoreScheme(world().device().settings)))
        _links[index].Link = *link;
      else
        world().log().Write("cpManager: link " + std::to_string(index) + " is not a store or https address");
    }
    FetchLink(index + 1);
  });
}

void cpManager::FetchInterstitialSwitch() {
  WebClient* web = world().services().Find<WebClient>();
  if (!web || IntersitialAdLink.empty()) return;
  interstitial_ = web->GetText(IntersitialAdLink, [this](const WebResponse& r) {
    if (!r.ok()) {
      world().log().Write("cpManager: interstitial switch: " + EscapeRemoteText(r.error));
      return;
    }
    getIntersitialStatus = r.text();
    world().log().Write("cpManager: interstitial switch: " + EscapeRemoteText(getIntersitialStatus));
    // The raw text is kept even when it is not a number, while IntersitialID then keeps its
    // earlier value.
    if (auto v = ParseSwitchNumber(getIntersitialStatus)) IntersitialID = *v;
  });
}

void cpManager::FetchBannerSwitch() {
  WebClient* web = world().services().Find<WebClient>();
  if (!web || bannerAdLink.empty()) return;
  banner_ = web->GetText(bannerAdLink, [this](const WebResponse& r) {
    if (!r.ok()) {
      world().log().Write("cpManager: banner switch: " + EscapeRemoteText(r.error));
      return;
    }
    // Stored as received; under the remote switches BannersAllowed accepts just "true" or "True",
    // so "1" leaves banners off.
    getBannerStatus = r.text();
    world().log().Write("cpManager: banner switch: " + EscapeRemoteText(getBannerStatus));
  });
}

}  // namespace tolvan
