#pragma once
// The ad screens the game draws for its own networks: a full-screen interstitial (its
// picture, the close control `AdCloseButton` after a few seconds), a rewarded video (its
// picture, a visible countdown, a close control from the start: closing early is a skip and
// pays nothing), and the banners at their anchors, kept clear of the screen's controls.
// Both run on unscaled time: an ad shown over a paused game still counts down.
#include <functional>
#include <memory>

#include "platform/adnet/ad_screen.h"
#include "platform/runtime/world.h"

namespace tolvan {

class DrawnAdScreen : public AdScreen {
 public:
  static constexpr double kInterstitialCloseAfter = 3.0;
  explicit DrawnAdScreen(World& w) : world_(w) {}
  void Present(const AdShowing& ad, std::function<void(bool watchedToEnd)> closed) override;

 private:
  World& world_;
};

// On the full-screen ad's canvas: counts the ad down and closes it.
class AdScreenPanel : public Component {
 public:
  double Seconds = 5;
  double CloseAfter = 0;  // the close control appears after this long
  bool Rewarded = false;
  std::function<void(bool)> Closed;
  ObjectRef CloseButton, Countdown, CountdownArabic;

  void Update() override;
  void OnClickClose();
  double elapsed() const { return elapsed_; }

 private:
  double elapsed_ = 0;
  bool done_ = false;
};

// On a long-lived canvas: draws network A's banners where they are anchored, moving one off a
// control it would cover to the opposite edge (and hiding it when both edges are taken).
class AdBannerView : public Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  std::vector<ObjectRef> slots_;
};

// The long-lived ad objects of the app run: the player's consent, the two networks with the
// screens above. Made in the first boot scene.
void AddAdObjects(World& w);

}  // namespace tolvan
