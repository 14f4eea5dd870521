/*
 * Reads the stored language afresh on each enable; language 0 or a missing profile hides the
 * listed objects.
 */
#include "profile/language_on_show.h"

#include "profile/player_inventory.h"

namespace tolvan {

void LanguageOnShow::OnEnable() {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  const bool english = profile && profile->GetLanguageSelected() != 0;
  for (const ObjectRef& o : EnglishTexts)
    if (o) o->SetActive(english);
}

}  // namespace tolvan
