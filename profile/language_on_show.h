#pragma once
// A panel's own English-only objects, switched to the stored language each time the
// panel is shown. For panels that come and go (the loading screen) or scenes that
// pass before any LanguageManager exists; unlike LanguageRepresnter it is not a
// per-scene singleton, so any number of panels can carry one.
#include <vector>

#include "platform/runtime/world.h"

namespace tolvan {

class LanguageOnShow : public Component {
 public:
  std::vector<ObjectRef> EnglishTexts;
  void OnEnable() override;
  // Also at the first frame, for a panel authored shown before its list was filled.
  void Start() override { OnEnable(); }
};

}  // namespace tolvan
