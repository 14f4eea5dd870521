#pragma once
// On an English-only object: while it is shown, its Arabic counterpart is hidden, so
// switching the English object is all a language change needs.
#include "platform/runtime/object.h"

namespace tolvan {

class EnglishVersion : public Component {
 public:
  ObjectRef Arabic;

  void OnEnable() override {
    if (Arabic) Arabic->SetActive(false);
  }
  // Also when a parent panel is hidden: the Arabic object is then shown under the same
  // hidden parent, and hidden again when the panel comes back with this one.
  void OnDisable() override {
    if (Arabic && !object().pendingDestroy() && !Arabic->pendingDestroy()) Arabic->SetActive(true);
  }
};

}  // namespace tolvan
