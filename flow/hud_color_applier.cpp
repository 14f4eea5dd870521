#include "flow/hud_color_applier.h"

#include "profile/player_inventory.h"

namespace tolvan {

void HUDColorApplier::Awake() {
  if (!ClaimInstance(Instance, this)) return;
  // A gameplay scene opened on its own (tests, tools) may have no profile yet.
  if (PlayerInventory::Instance) ApplyColor(PlayerInventory::Instance->CurrentHUDColor);
}

void HUDColorApplier::ApplyColor(Color c) {
  for (auto& img : HUDElements)
    if (img) img->color = c;
}

}  // namespace tolvan
