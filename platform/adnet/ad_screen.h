#pragma once
// What the player sees while a simulated ad plays. The network hands the ad over and learns
// when the player leaves it and whether it played to its end. The full-screen ad screen,
// with its countdown and close control, is one of these; until it exists the network plays
// each ad out at once.
#include <functional>
#include <string>

#include "platform/adnet/ad_network.h"

namespace tolvan {

struct AdShowing {
  AdFormat format = AdFormat::kInterstitial;
  std::string unit;
  double seconds = 0;     // how long it plays
  bool skippable = true;  // an interstitial may be left early; a rewarded ad pays only at its end
};

class AdScreen {
 public:
  virtual ~AdScreen() = default;
  // Puts the ad on screen; `closed` is called once, on the main thread, as it leaves.
  virtual void Present(const AdShowing& ad, std::function<void(bool watchedToEnd)> closed) = 0;
};

// Plays every ad to its end the moment it is shown.
class InstantAdScreen : public AdScreen {
 public:
  void Present(const AdShowing&, std::function<void(bool)> closed) override { closed(true); }
};

}  // namespace tolvan
