#pragma once
// Leaving the game from a menu: the exit's interstitial is asked for first and the game
// quits once it has left the screen, so the ad is seen; a time-out quits anyway, so an ad
// that never closes cannot keep the game open. With no ad on screen it quits at once.
#include "platform/runtime/world.h"

namespace tolvan {

class QuitAfterInterstitial : public Component {
 public:
  static constexpr double kTimeoutSeconds = 15.0;

  void Update() override;

 private:
  double waited_ = 0;
};

// True while either network has a full-screen ad up.
bool FullScreenAdShowing();

// Asks for the exit's interstitial (network B first) and quits when it closes; `from` is
// the caller, whose object waits for the ad.
void QuitThroughInterstitial(Component& from);

}  // namespace tolvan
