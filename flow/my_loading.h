#pragma once
// A decorative loading bar that fills in 2 s and then shows its continue button.
#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class MyLoading : public Component {
 public:
  Ref<Image> loadingslider;
  ObjectRef ContinueButton;
  bool oneTime = false;

  void Update() override;
  void OnClilckCOntinue();
};

}  // namespace tolvan
