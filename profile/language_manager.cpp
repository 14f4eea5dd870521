/*
 * Shows or hides the English-only objects to match the language in the profile. Start either
 * applies a stored choice or opens the first-run popup; a pick is stored and then applied through
 * AppendFromLanguageRepresenter, which ends in UpdateLanguage. The store has to be written before
 * that, because UpdateLanguage reads the language back from the profile.
 */
#include "profile/language_manager.h"

#include <algorithm>

#include "profile/language_represnter.h"
#include "profile/player_inventory.h"

namespace tolvan {

void LanguageManager::OnDestroy() {
  // Only the current holder clears the slot, so the end of another manager leaves it in place.
  if (Instance.get() == this) Instance = nullptr;
}

void LanguageManager::Start() {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  if (profile && profile->IsLanguageSelected()) {
    if (LanguagePopup) LanguagePopup->SetActive(false);
    if (MainMenuObject) MainMenuObject->SetActive(true);
    AppendFromLanguageRepresenter();
    return;
  }
  // First run: the screen stays in its authored (Arabic) state behind the popup.
  if (MainMenuObject) MainMenuObject->SetActive(false);
  if (LanguagePopup) LanguagePopup->SetActive(true);
  firstSelection = true;
}

void LanguageManager::PickLanguageButton(int langIndex) {
  // Read before the popup is closed below; a pick made with the popup closed leaves MainMenuObject
  // as it is.
  const bool popupOpen = LanguagePopup && LanguagePopup->activeSelf();
  if (PlayerInventory* profile = PlayerInventory::Instance.get()) profile->SetLanguage(langIndex);
  AppendFromLanguageRepresenter();
  if (LanguagePopup) LanguagePopup->SetActive(false);
  // The first-run choice hid the main panel; closing it brings the panel back.
  if (popupOpen && MainMenuObject) MainMenuObject->SetActive(true);
}

void LanguageManager::AppendFromLanguageRepresenter() {
  // Entries whose objects are gone are dropped; each object stands in the list once.
  std::erase_if(EnglishTexts, [](const ObjectRef& o) { return !o; });
  if (LanguageRepresnter* r = LanguageRepresnter::Instance.get())
    for (const ObjectRef& o : r->EnglishTexts)
      if (o && std::find(EnglishTexts.begin(), EnglishTexts.end(), o) == EnglishTexts.end()) EnglishTexts.push_back(o);
  UpdateLanguage();
}

void LanguageManager::UpdateLanguage() {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  // Without a profile the language counts as 0, so the English objects are hidden.
  const int lang = profile ? profile->GetLanguageSelected() : 0;
  const bool english = lang != 0;
  for (const ObjectRef& o : EnglishTexts)
    if (o) o->SetActive(english);
  if (SettingsEnglishButton) SettingsEnglishButton->SetActive(!english);
  if (SettingsArabicButton) SettingsArabicButton->SetActive(english);
  if (Object* ui = UIManagerObject.get())
    for (const auto& c : ui->components())
      if (auto* aware = dynamic_cast<LanguageAware*>(c.get()); aware && !c->destroyed()) aware->ApplyLanguage(lang);
  if (firstSelection) {
    // Cleared before the call, so a callback that leads back into UpdateLanguage does not run a
    // second time.
    firstSelection = false;
    if (onFirstLanguagePick) onFirstLanguagePick();
  }
}

}  // namespace tolvan
