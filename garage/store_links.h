#pragma once
// The store pages behind RATE US and MORE GAMES. Both the main menu and the garage take
// their addresses from the publisher's settings and open them the same way.
#include <string>

#include "platform/runtime/world.h"

namespace tolvan {

// "storeAppPageAddress": the store's app-page address, the package identifier follows it.
std::string RateUsAddressFromSettings(World& w);
// "storeDeveloperPage": the maker's page.
std::string MoreGamesAddressFromSettings(World& w);
// This game's own page; with no address, opens nothing and says so in the log under `who`.
void OpenRateUsPage(World& w, const std::string& appPageAddress, const std::string& who);
// The maker's page; with no address, opens nothing and says so in the log under `who`.
void OpenMoreGamesPage(World& w, const std::string& developerPage, const std::string& who);

}  // namespace tolvan
