#pragma once
// The popup's open control: opens the promoted app's store page and ends the popups
// (+4 on the promotion counter).
#include <string>

#include "platform/runtime/world.h"

namespace tolvan {

class CustomOpenLink : public Component {
 public:
  std::string AndroidLink;  // from the settings ("crossPromoLink")

  void ButtonPress();
};

// Hands `address` to the operating system when it is a web address or the store's
// (promo_address.h); says in the log what it refused. True when it was handed over.
bool OpenPromoAddress(World& w, const std::string& address);

}  // namespace tolvan
