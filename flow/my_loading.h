#pragma once
// A decorative loading bar that fills in 2 s and then shows its continue button.
#include <functional>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class MyLoading : public Component {
 public:
  Ref<Image> loadingslider;
  ObjectRef ContinueButton;
  bool oneTime = false;
  // The same interstitial as the loading screen's, wired where the bar is authored.
  std::function<void()> ShowInterstitial;

  void Update() override;
  void OnClilckCOntinue();
};

}  // namespace tolvan
