#pragma once
// The privacy-policy panel. On a first start it stays on screen and keeps `Game` hidden until
// the player accepts (or declines, which quits). Accepting shows `Game`, hands the consent to
// the ad networks, stores "PolicyAgreed" = 1 and closes the panel; every later start accepts at
// once, so a returning player never sees it and the networks get the consent again.
#include <string>

#include "platform/runtime/world.h"

namespace tolvan {

class PrivacyPolicy : public Component {
 public:
  ObjectRef Game;
  // The privacy document, from the publisher's settings; opened only as a web address.
  std::string PolicyAddress;

  void Start() override;
  void OnClickContinueButton();
  void OnClickQuitButton();
  void OnClickPrivayButton();
};

}  // namespace tolvan
