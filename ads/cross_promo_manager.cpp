/*
 * Shows the promotion popup and counts the showing in the player's profile, either from Start or,
 * before a language is chosen, from the language screen's callback.
 */
#include "ads/cross_promo_manager.h"

#include "profile/language_manager.h"
#include "profile/player_inventory.h"

namespace tolvan {

void CrossPromoManager::OnDestroy() {
  if (_instance.in(world()) == this) _instance = nullptr;
}

void CrossPromoManager::Start() {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  if (profile && profile->IsLanguageSelected()) CrossPromoCheck();
}

void CrossPromoManager::CrossPromoCheck() {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  // With the limit at 2, counts 0 and 1 show the popup and 2 does not.
  if (!profile || profile->GetIncPromoCount() >= PromoDisplayCount) return;
  if (CrossPromoPopup) CrossPromoPopup->SetActive(true);
  profile->SetIncPromoCount(1);
}

void CheckCrossPromoAfterFirstPick(LanguageManager& languages) {
  // The manager is looked up at pick time, since it may be gone or replaced by then.
  languages.onFirstLanguagePick = [&w = languages.world()] {
    if (CrossPromoManager* m = CrossPromoManager::_instance.in(w)) m->CrossPromoCheck();
  };
}

}  // namespace tolvan
