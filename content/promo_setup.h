#pragma once
// The promotion pieces the scenes author: the remote switches' manager (long-lived, made
// by the preload scene from the settings) and the main menu's promotion popup.
#include <functional>
#include <vector>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class LanguageManager;

// The cpManager, from the settings: "adBackendCall" ("false" lets the ads ignore the
// switches; anything else, or absent, lets them govern), "interstitialSwitchAddress",
// "bannerSwitchAddress" (absent: not fetched, so no interstitial and no banner while the
// switches govern), "promoApps" (a JSON array of {"name", "text", "image"} addresses;
// entries without both addresses are skipped, at most kMaxPromoApps kept).
inline constexpr size_t kMaxPromoApps = 8;
Object& AddCpManager(World& w);

// The promotion popup under `canvas`, hidden: a card for each of the first four entries of
// the promotion list, the promoted app's open control ("crossPromoLink" of the settings)
// and a close control. Its manager shows it when the counter allows, and after the first
// language pick of `languages`.
Object& BuildCrossPromoPopup(World& w, Object& canvas, LanguageManager& languages, std::vector<ObjectRef>& englishTexts,
                             const std::function<Button&(Button&)>& clicks);

}  // namespace tolvan
