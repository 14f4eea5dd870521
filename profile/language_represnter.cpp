/*
 * Switches the listed objects by the stored language, a missing profile counting as 0; on
 * destruction, only the current Instance holder clears the slot.
 */
#include "profile/language_represnter.h"

#include "profile/player_inventory.h"

namespace tolvan {

void LanguageRepresnter::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void LanguageRepresnter::UpdateLanguage() {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  const bool english = profile && profile->GetLanguageSelected() != 0;
  for (const ObjectRef& o : EnglishTexts)
    if (o) o->SetActive(english);
}

}  // namespace tolvan
