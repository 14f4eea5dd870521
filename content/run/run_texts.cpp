/*
 * Picks each text's Arabic or English half by the profile's language, Arabic without a profile.
 */
#include "content/run/run_texts.h"

#include "profile/player_inventory.h"

namespace tolvan {

bool SaysArabic() {
  PlayerInventory* p = PlayerInventory::Instance.get();
  return !(p && p->GetLanguageSelected() != 0);
}

std::string Say(const Words& w) { return SaysArabic() ? w.ar : w.en; }

}  // namespace tolvan
