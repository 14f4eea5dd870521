#pragma once
// The two languages, Arabic (0, the base) and English (1).
//
// Every text exists twice in the authored screens: the Arabic object is the base and
// is what a screen shows by default; its English twin is an "English-only" object,
// shown only while English is chosen. Nothing is translated at run time.
//
// How a screen gets its texts in both languages:
//   1. Author each label (or button) with content/bilingual_labels.h:
//        MakeBilingualLabel(w, "Title", parent, rect, "عنوان", "TITLE", englishTexts);
//        MakeBilingualButton(w, "PlayButton", parent, rect, "العب", "PLAY", englishTexts, onPlay);
//      That makes the Arabic label `name` (or the button's "Text") and its English twin
//      `name`+"En" (or "TextEn"); the twin carries an EnglishVersion, which hides the
//      Arabic label while the twin is shown, and is added to `englishTexts`.
//   2. Hand `englishTexts` to the scene's switcher:
//      - a screen with a language popup or language buttons: a LanguageManager, with
//        its list in `EnglishTexts` (the main menu, the garage);
//      - any other screen (a run's HUD, pause, results): a LanguageRepresnter with the
//        list in its `EnglishTexts`; it applies the stored language at its start, and a
//        LanguageManager of the same scene takes its list over as well.
//   Texts written at run time (numbers, scores) are the same in both languages; a
//   text that changes with words in it is written into both labels of its pair.
//
// The manager's `UIManagerObject` may carry a component that also implements
// LanguageAware (the garage's "or" label); it is told each time a language is applied.
#include <functional>
#include <vector>

#include "platform/runtime/singleton.h"

namespace tolvan {

// A screen controller that follows the language itself (beyond the English-only objects).
class LanguageAware {
 public:
  virtual ~LanguageAware() = default;
  virtual void ApplyLanguage(int language) = 0;
};

class LanguageManager : public Component {
 public:
  static inline InstanceSlot<LanguageManager> Instance;

  std::vector<ObjectRef> EnglishTexts;  // shown only in English
  ObjectRef LanguagePopup;              // the first-run choice
  ObjectRef MainMenuObject;             // the screen's main panel, hidden while the first-run choice is open
  ObjectRef SettingsEnglishButton;      // shown while Arabic is active
  ObjectRef SettingsArabicButton;       // shown while English is active
  ObjectRef UIManagerObject;            // its LanguageAware components are told the language
  bool firstSelection = false;
  // Run once, after the player's first language pick (the promotion popup's check).
  std::function<void()> onFirstLanguagePick;

  void Awake() override { ClaimInstance(Instance, this); }
  void OnDestroy() override;
  void Start() override;

  // Bound to the language controls (0 Arabic, 1 English), popup and settings alike.
  void PickLanguageButton(int langIndex);
  void UpdateLanguage();
  void AppendFromLanguageRepresenter();
};

}  // namespace tolvan
