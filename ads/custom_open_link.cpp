#include "ads/custom_open_link.h"

#include "ads/promo_address.h"
#include "profile/player_inventory.h"

namespace tolvan {

bool OpenPromoAddress(World& w, const std::string& address) {
  std::optional<std::string> clean = CleanPromoLink(address, StoreScheme(w.device().settings));
  if (!clean) {
    w.log().Write("promotion: not opened, not a store or https address: '" + EscapeRemoteText(address) + "'");
    return false;
  }
  w.device().OpenURL(*clean);
  return true;
}

void CustomOpenLink::ButtonPress() {
  OpenPromoAddress(world(), AndroidLink);
  // The player answered the offer either way: it is not shown again.
  if (PlayerInventory* profile = PlayerInventory::Instance.get()) profile->SetIncPromoCount(4);
}

}  // namespace tolvan
