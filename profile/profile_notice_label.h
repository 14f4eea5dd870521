#pragma once
// Shows the profile's store notice (PlayerInventory::StoreNotice) on its Text: a damaged
// profile that was kept aside while the main menu is up, and progress that could not be
// saved on every screen. Empty text otherwise.
#include "platform/runtime/ui.h"

namespace tolvan {

class ProfileNoticeLabel : public Component {
 public:
  // The scene where the start-up notice (a damaged store moved aside) is shown.
  std::string menuScene = "MainMenu";

  void Update() override;
};

}  // namespace tolvan
