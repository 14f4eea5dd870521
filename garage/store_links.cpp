/*
 * Reads store addresses from the device settings and opens them, with both pages going through one
 * helper that logs an empty address instead of opening it.
 */
#include "garage/store_links.h"

namespace tolvan {

namespace {

std::string Setting(World& w, const std::string& key) {
  const auto& settings = w.device().settings;
  auto it = settings.find(key);
  return it == settings.end() ? std::string() : it->second;
}

void Open(World& w, const std::string& who, const std::string& url) {
  if (url.empty()) {
    w.log().Write(who + ": no address in the settings");
    return;
  }
  w.device().OpenURL(url);
}

}  // namespace

std::string RateUsAddressFromSettings(World& w) { return Setting(w, "storeAppPageAddress"); }
std::string MoreGamesAddressFromSettings(World& w) { return Setting(w, "storeDeveloperPage"); }

void OpenRateUsPage(World& w, const std::string& appPageAddress, const std::string& who) {
  // An empty base stays empty; appending the identifier could make it pass the check in Open.
  Open(w, who, appPageAddress.empty() ? "" : appPageAddress + w.device().packageIdentifier);
}

void OpenMoreGamesPage(World& w, const std::string& developerPage, const std::string& who) {
  Open(w, who, developerPage);
}

}  // namespace tolvan
