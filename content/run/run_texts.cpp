#include "content/run/run_texts.h"

#include "profile/player_inventory.h"

namespace tolvan {

std::string Say(const Words& w) {
  PlayerInventory* p = PlayerInventory::Instance.get();
  return p && p->GetLanguageSelected() != 0 ? w.en : w.ar;
}

bool RightToLeft() {
  PlayerInventory* p = PlayerInventory::Instance.get();
  return !(p && p->GetLanguageSelected() != 0);
}

}  // namespace tolvan
