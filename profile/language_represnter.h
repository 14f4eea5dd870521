#pragma once
// A screen's own English-only objects (see language_manager.h). It applies the stored
// language to them when it starts, so a screen without a LanguageManager shows the
// player's language too; a manager in the same scene takes the list over.
#include <vector>

#include "platform/runtime/singleton.h"

namespace tolvan {

class LanguageRepresnter : public Component {
 public:
  static inline InstanceSlot<LanguageRepresnter> Instance;
  std::vector<ObjectRef> EnglishTexts;

  void Awake() override { ClaimInstance(Instance, this); }
  void OnDestroy() override;
  void Start() override { UpdateLanguage(); }
  // English shown for any stored language other than 0, hidden for 0.
  void UpdateLanguage();
};

}  // namespace tolvan
