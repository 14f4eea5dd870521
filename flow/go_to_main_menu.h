#pragma once
// A boot screen that goes to "MainMenu" through the loading screen, with a direct
// load 3 s later as a fallback, and shows its `Ads` object after 3 s.
#include "platform/runtime/world.h"

namespace tolvan {

class GoToMainMenu : public Component {
 public:
  ObjectRef LoadingScreen;
  ObjectRef Ads;

  void Start() override;
  void LoadMainMEnu();

 private:
  Routine FallbackLoad();
  Routine ShowAds();
};

}  // namespace tolvan
